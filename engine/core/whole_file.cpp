/*
 * Reads a file through one descriptor into a FileReadResult, in chunks of up to 64 KiB, stopping
 * at the end of the file, at an error or one byte past byteLimit. The flags record how far it got,
 * so a caller can tell an absent path from one that would not open or failed later.
 */
#include "engine/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/file_descriptor.h"

namespace wakeline {

FileReadResult readWholeFile(const std::filesystem::path& file, std::size_t byteLimit) {
    FileReadResult result;
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        // ENOTDIR: a folder on the path is a file. Nothing is there to read.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.isPresent = true;
            result.error = lastSystemError();
        }
        return result;
    }
    result.isPresent = true;
    result.opened = true;
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        result.error = lastSystemError();
        return result;
    }
    if (S_ISDIR(status.st_mode)) {
        result.error = std::make_error_code(std::errc::is_a_directory);
        return result;
    }
    if (S_ISREG(status.st_mode)) {
        result.bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), byteLimit) + 1);
    }
    char buffer[65536];
    for (;;) {
        if (result.bytes.size() > byteLimit) {
            return result;
        }
        // With a byteLimit of 100 and 60 bytes held this asks for at most 41, so the result never
        // grows past 101.
        const std::size_t wanted = std::min(sizeof buffer, byteLimit + 1 - result.bytes.size());
        const ssize_t count = ::read(descriptor.get(), buffer, wanted);
        if (count == 0) {
            return result;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = lastSystemError();
            // A failed read drops what was gathered so far, so an error never comes with partial
            // contents.
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace wakeline
