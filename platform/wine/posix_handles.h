#pragma once

#include <dirent.h>
#include <memory>
#include <unistd.h>

// Owners of the POSIX handles the host backend opens, so that every path out of a function closes them.
namespace platform::wine {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// An open folder listing, closed when it goes out of scope.
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }

    // False when the close reported an error, which on some file systems is a late write failure.
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

} // namespace platform::wine
