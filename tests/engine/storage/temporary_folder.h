#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wakeline {

// A fresh empty folder below the system's temporary folder, removed with everything in it when the
// object goes. Permissions changed inside must be restored before then.
class TemporaryFolder {
  public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Test helpers for the files a store leaves: the whole content ("" when absent), a replacement,
// and the names in a folder that start with a prefix, sorted.
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);
std::vector<std::string> fileNamesStartingWith(const std::filesystem::path& folder,
                                               std::string_view prefix);

}  // namespace wakeline
