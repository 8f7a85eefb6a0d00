#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <sys/stat.h>

// A registry file read in place: mapped, its text is searched at memory speed with no copy into a buffer.
namespace platform::wine {

// A file mapped into memory for as long as the object lives.
class MappedFile {
public:
    // Maps the file open as `fd` (-1 for none), opened by `path`, when that is safe: a regular file on a
    // local disk, which a page fault cannot leave waiting on a server, named by `path` itself rather than
    // through a symbolic link and with no other link to it, since Wine rewrites such a file in place rather
    // than renaming a new one over it, and a mapping of a file cut short while it is read faults. Nullopt
    // otherwise, or when the mapping fails: the file is then read(). A local disk that fails a read while the
    // text is scanned would fault it too; that one case is left, for a scan several times faster than a copy
    // of the file into fresh memory.
    static std::optional<MappedFile> Map(int fd, const char* path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view Text() const { return {data_, size_}; }

private:
    MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}

    const char* data_ = nullptr; // nullptr for an empty file, which cannot be mapped
    std::size_t size_ = 0;
};

} // namespace platform::wine
