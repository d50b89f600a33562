#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The few file-system steps a durable replace needs, each reporting the system's cause instead of
// throwing. POSIX calls underneath: the standard library cannot wait for data to reach the disk.
namespace wakeline {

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
