/*
 * Gives storage tests a scratch folder that lives as long as its object, plus helpers that write a
 * file, read it back and list names in a folder.
 */
#include "tests/engine/storage/temporary_folder.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/whole_file.h"
#include "engine/storage/durable_files.h"

namespace wakeline {

TemporaryFolder::TemporaryFolder() {
    static int createdCount = 0;
    // The process id separates concurrent test runs and the counter separates folders within one
    // run: the second in process 4120 ends in "-4120-2".
    path_ = std::filesystem::temp_directory_path() /
            ("wakeline-storage-test-" + std::to_string(::getpid()) + "-" +
             std::to_string(++createdCount));
    // A reused process id can bring back an old name, so leftovers are cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string readFileBytes(const std::filesystem::path& file) {
    // Far above any test file, and inside the WebAssembly build's 32-bit std::size_t.
    return readWholeFile(file, std::size_t{1} << 30).bytes;
}

void writeFileBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> fileNamesStartingWith(const std::filesystem::path& folder,
                                               std::string_view prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            names.push_back(name);
        }
    }
    // directory_iterator's order is unspecified, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace wakeline
