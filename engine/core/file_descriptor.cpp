/*
 * Wraps errno as an error code and closes descriptors, silently on destruction or with the result
 * reported.
 */
#include "engine/core/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace wakeline {

std::error_code lastSystemError() {
    return {errno, std::system_category()};
}

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::error_code FileDescriptor::close() {
    const int result = ::close(descriptor_);
    // Cleared even after a failed close, so the destructor does not close that number again.
    descriptor_ = -1;
    return result == 0 ? std::error_code() : lastSystemError();
}

}  // namespace wakeline
