#pragma once

#include <system_error>

namespace wakeline {

// errno of the call that just failed, as an error code.
std::error_code lastSystemError();

// An open POSIX file descriptor, closed on every path out of the function holding it; close()
// for the callers to whom a failed close matters.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool isOpen() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

    // Some file systems (NFS among them) report a failed write only here.
    std::error_code close();

  private:
    int descriptor_;
};

}  // namespace wakeline
