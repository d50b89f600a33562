#include "engine/storage/durable_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace wakeline {

namespace {

std::error_code lastSystemError() {
    return {errno, std::system_category()};
}

// Closes on every path out of the functions below; close errors that matter are checked there.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }

    bool isOpen() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

    // Some file systems (NFS among them) report a failed write only here.
    std::error_code close() {
        int result = ::close(descriptor_);
        descriptor_ = -1;
        return result == 0 ? std::error_code() : lastSystemError();
    }

  private:
    int descriptor_;
};

std::filesystem::path folderOrCurrent(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

FileReadResult readWholeFile(const std::filesystem::path& file, std::size_t byteLimit) {
    FileReadResult result;
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        // ENOTDIR: a folder on the path is a file. Nothing was saved there; the first write
        // reports why it cannot save.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.isPresent = true;
            result.error = lastSystemError();
        }
        return result;
    }
    result.isPresent = true;
    char buffer[8192];
    for (;;) {
        if (result.bytes.size() > byteLimit) {
            return result;
        }
        const std::size_t wanted = std::min(sizeof buffer, byteLimit + 1 - result.bytes.size());
        ssize_t count = ::read(descriptor.get(), buffer, wanted);
        if (count == 0) {
            return result;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = lastSystemError();
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

std::error_code writeFileSynced(const std::filesystem::path& file, std::string_view bytes) {
    FileDescriptor descriptor(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!descriptor.isOpen()) {
        return lastSystemError();
    }
    while (!bytes.empty()) {
        ssize_t count = ::write(descriptor.get(), bytes.data(), bytes.size());
        if (count < 0) {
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
    for (auto created = missingFolders.rbegin(); created != missingFolders.rend(); ++created) {
        if (std::error_code syncError = syncFolder(created->parent_path())) {
            return syncError;
        }
    }
    return {};
}

}  // namespace wakeline
