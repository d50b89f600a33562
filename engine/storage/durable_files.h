#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The few file-system steps a durable replace needs, each reporting the system's cause instead of
// throwing. POSIX calls underneath: the standard library cannot wait for data to reach the disk.
namespace wakeline {

struct FileReadResult {
    bool isPresent = false;  // false when nothing is at the path; error stays clear then
    std::string bytes;
    std::error_code error;  // set when something is there but cannot be read (a folder, no access)
};

// Reads at most byteLimit + 1 bytes, so a caller can tell a file that is too large without
// holding all of it (a saved-file path may point at anything, even an endless device).
FileReadResult readWholeFile(const std::filesystem::path& file, std::size_t byteLimit);

// Creates or truncates the file, writes all bytes, and returns once they are on the storage device
// (fsync). On failure the file may hold part of the bytes.
std::error_code writeFileSynced(const std::filesystem::path& file, std::string_view bytes);

// Returns once the folder's entries (new names, renames) are on the storage device. A rename is
// only durable after the folder holding it has been synced.
std::error_code syncFolder(const std::filesystem::path& folder);

// Creates the folder and any missing parents, syncing each parent that gained an entry. Nothing
// happens when the folder exists.
std::error_code createFoldersSynced(const std::filesystem::path& folder);

}  // namespace wakeline
