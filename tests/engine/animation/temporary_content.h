#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace wakeline::testing {

// A content folder of the test's own below the build folder, with an animation/ folder in it.
class TemporaryContent {
  public:
    explicit TemporaryContent(const std::string& testName)
        : folder_(std::filesystem::path(WAKELINE_BINARY_DIR) / testName / "content") {
        std::filesystem::create_directories(folder_ / "animation");
    }

    const std::filesystem::path& folder() const { return folder_; }
    void write(const std::string& contentPath, const std::string& text) const {
        std::ofstream(folder_ / contentPath) << text;
    }

  private:
    std::filesystem::path folder_;
};

}  // namespace wakeline::testing
