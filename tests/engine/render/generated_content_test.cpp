#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace wakeline {
namespace {

// The committed meshes and pictures are what their committed generators write, byte for byte:
// each --check exits non-zero naming any file that differs.
TEST(GeneratedContent, CommittedFilesAreWhatTheGeneratorsWrite) {
    for (const char* generator : {"make_meshes", "make_sprites"}) {
        const std::string command =
            std::string("python3 '" WAKELINE_SOURCE_DIR "/scripts/") + generator + "' --check";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

}  // namespace
}  // namespace wakeline
