/*
 * Maps an open file read-only once its descriptor and its path pass every check, and gives the
 * mapping to a move-only owner that unmaps it. A refusal is nullopt, while an empty file succeeds
 * with empty text and no mapping.
 */
#include "mapped_file.h"

#include <algorithm>
#include <array>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <utility>

namespace platform::wine {

namespace {

// File systems of a local disk or of memory (statfs' f_type), where players keep their prefixes: ext2 to 4,
// btrfs, xfs, f2fs, bcachefs, ZFS, tmpfs, overlayfs.
constexpr std::array<unsigned long, 8> kLocalFileSystems = {0xEF53,     0x9123683E, 0x58465342, 0xF2F52010,
                                                            0xCA451A4E, 0x2FC12FC1, 0x01021994, 0x794C7630};

bool OnLocalDisk(int fd) {
    // A failed fstatfs counts as not local.
    struct statfs system {};
    return fstatfs(fd, &system) == 0 &&
           std::find(kLocalFileSystems.begin(), kLocalFileSystems.end(),
                     static_cast<unsigned long>(system.f_type)) != kLocalFileSystems.end();
}

} // namespace

std::optional<MappedFile> MappedFile::Map(int fd, const char* path) {
    struct stat info {};
    struct stat named {};
    // The order matters: `info` is read only after fstat filled it. If another file was renamed
    // over `path` since the open, the inode differs and the mapping is refused.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_size < 0 ||
        lstat(path, &named) != 0 || !S_ISREG(named.st_mode) || named.st_ino != info.st_ino ||
        named.st_dev != info.st_dev || !OnLocalDisk(fd)) {
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        return MappedFile(nullptr, 0);
    }
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        return std::nullopt;
    }
    // The mapping outlives `fd`, which the caller may close.
    return MappedFile(static_cast<const char*>(data), size);
}

// Returning through the optional moves a temporary, whose destructor must then find nullptr, or it
// would unmap the text still in use.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        munmap(const_cast<char*>(data_), size_);
    }
}

} // namespace platform::wine
