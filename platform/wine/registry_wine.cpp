#include "platform/errors.h"
#include "platform/registry.h"
#include "wine_prefix.h"
#include "wine_registry_file.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }

private:
    int fd_;
};

// The bytes of a file, read in one go: a system.reg runs to megabytes and is read on every lookup.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view View() const { return {data.get(), size}; }
};

// Nullopt when the file is missing or cannot be read; the registry then simply holds nothing.
std::optional<FileBytes> ReadRegularFile(const std::string& path) {
    // O_NONBLOCK: a FIFO in the file's place must not hang the lookup; it is refused below.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FileBytes bytes;
    const auto capacity = static_cast<std::size_t>(info.st_size);
    bytes.data = std::make_unique_for_overwrite<char[]>(capacity);
    // Wine replaces the file by renaming a new one over it, so what was opened stays whole; if it
    // is rewritten in place after all, the bytes present now are read.
    while (bytes.size < capacity) {
        const ssize_t count = read(file.Get(), bytes.data.get() + bytes.size, capacity - bytes.size);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        bytes.size += static_cast<std::size_t>(count);
    }
    return bytes;
}

} // namespace

std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    const std::optional<FileBytes> file = ReadRegularFile(wine::PrefixPath() + "/system.reg");
    if (!file) {
        return {};
    }
    const std::optional<wine::RegValue> value =
        wine::FindValueFor32BitProgram(file->View(), keyPath, valueName);
    if (!value || value->data.empty()) {
        return {};
    }
    if (value->type != wine::kRegSz && value->type != wine::kRegExpandSz) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }
    return wine::RegStringToUtf8(value->data);
}

} // namespace platform
