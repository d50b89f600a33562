/*
 * Wraps POSIX open, write and fsync so that callers learn when data or folder entries have reached
 * storage. writeFileSynced handles a file's contents and syncFolder a folder's entries;
 * createFoldersSynced uses syncFolder on the parent of each folder it found missing. The first
 * failure ends the call and is returned as an error code.
 */
#include "engine/storage/durable_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/core/file_descriptor.h"

namespace wakeline {

namespace {

// A relative name such as "saves" has an empty parent path, which open() would reject; "." names
// the same folder.
std::filesystem::path folderOrCurrent(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::error_code writeFileSynced(const std::filesystem::path& file, std::string_view bytes) {
    FileDescriptor descriptor(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!descriptor.isOpen()) {
        return lastSystemError();
    }
    // write() may accept fewer bytes than asked, so the written part is dropped and the rest is
    // tried again.
    while (!bytes.empty()) {
        ssize_t count = ::write(descriptor.get(), bytes.data(), bytes.size());
        if (count < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are
            // offered again.
            if (errno == EINTR) {
                continue;
            }
            return lastSystemError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    if (::fsync(descriptor.get()) != 0) {
        return lastSystemError();
    }
    return descriptor.close();
}

std::error_code syncFolder(const std::filesystem::path& folder) {
    FileDescriptor descriptor(
        ::open(folderOrCurrent(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        return lastSystemError();
    }
    if (::fsync(descriptor.get()) != 0) {
        return lastSystemError();
    }
    return descriptor.close();
}

std::error_code createFoldersSynced(const std::filesystem::path& folder) {
    std::error_code error;
    // Outermost last: each of these gets created, and its parent gains an entry.
    std::vector<std::filesystem::path> missingFolders;
    for (std::filesystem::path current = folder;
         !current.empty() && !std::filesystem::exists(current, error);
         current = current.parent_path()) {
        if (error) {
            return error;
        }
        missingFolders.push_back(current);
        // A root folder is its own parent, so without this stop the walk would never end.
        if (current == current.parent_path()) {
            break;
        }
    }
    if (error || missingFolders.empty()) {
        return error;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error;
    }
    // Runs from the outermost folder inwards: if only "saves" exists and "saves/a/b" is wanted,
    // "saves" is synced first, then "saves/a".
    for (auto created = missingFolders.rbegin(); created != missingFolders.rend(); ++created) {
        if (std::error_code syncError = syncFolder(created->parent_path())) {
            return syncError;
        }
    }
    return {};
}

}  // namespace wakeline
