#include "../places/watched.h"
#include "ascii_case.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/place_watch.h"
#include "posix_handles.h"
#include "wildcard.h"
#include "wine_prefix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using wine::FileDescriptor;
using wine::UniqueDir;

// Asks for transparent huge pages for the 2 MB-aligned inside of a large buffer, before anything touches
// it: a large file's buffer then takes one page fault per 2 MB instead of one per 4 KB. Those faults, not
// the copying, bound reading a large file into fresh memory, most of all on a virtual machine. Only
// advice: where the kernel declines, nothing changes.
void AdviseHugePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first) {
        // An offset into the buffer rather than a pointer made from an integer.
        madvise(data + (first - start), last - first, MADV_HUGEPAGE);
    }
}

// Every operation maps its path the same way: a drive letter through the space's prefix only.
std::string HostPath(const FileSpace& space, std::string_view path, PlaceWatch* watch = nullptr) {
    if (space.winePrefix.empty() && !path.starts_with('/')) {
        return {};
    }
    return wine::ToHostPath(path, space.winePrefix, watch);
}

// Wine shows a file without any write bit as read-only, whoever runs the program.
bool IsReadOnly(mode_t mode) {
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A file being written beside its final place; it is removed again unless it was renamed into place.
class TempFile {
public:
    TempFile() = default;
    ~TempFile() {
        file_.Close();
        if (!path_.empty() && !committed_) {
            unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates a new hidden file in `folder`, with the mode a plain creat would give (umask and default ACLs).
    bool Create(const std::string& folder, const std::string& name) {
        static constexpr std::string_view kLetters =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
        // Keeps the name within NAME_MAX whatever the target's name is.
        const std::string stem = folder + "/." + name.substr(0, 200) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = stem;
            for (int i = 0; i < 6; ++i) {
                candidate += kLetters[pick(random)];
            }
            const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                file_.Reset(fd);
                path_ = std::move(candidate);
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    int Fd() const { return file_.Get(); }
    const std::string& Path() const { return path_; }
    bool Close() { return file_.Close(); }
    void Commit() { committed_ = true; }

private:
    FileDescriptor file_;
    std::string path_;
    bool committed_ = false;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A short write is retried; at the size limit or on a full disk the next one fails (EFBIG, ENOSPC).
        if (written <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (which may not exist yet), so that it is replaced and the links
// keep working; "" for a loop.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            return {};
        }
        const std::string_view link(target, static_cast<std::size_t>(length));
        path = link.starts_with('/') ? std::string(link) : ParentFolder(path) + "/" + std::string(link);
    }
    return {};
}

} // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    // A folder of this computer's own (Steam's files, the native game) is no Windows path: its files are
    // named the way the system names them.
    return folder + (folder.starts_with('/') ? "/" : "\\") + name;
}

std::string HostPathOf(const FileSpace& space, const std::string& path, PlaceWatch* watch) {
    return HostPath(space, path, watch);
}

std::vector<std::string> FindFiles(const FileSpace& space, const std::string& folder,
                                   const std::string& pattern, PlaceWatch* watch) {
    std::vector<std::string> names;
    const std::string host = HostPath(space, folder, watch);
    if (host.empty()) {
        return names;
    }
    for (std::string& name : places::NamesIn(watch, host).value_or(std::vector<std::string>())) {
        if (wine::MatchesWildcard(name, pattern)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || !program.is_absolute() ? std::string() : program.parent_path().string();
}

// Folding to lower case puts '_' and the other punctuation between 'Z' and 'a' before the letters, as Windows
// sorts them.
int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto left = static_cast<unsigned char>(wine::AsciiLower(a[i]));
        const auto right = static_cast<unsigned char>(wine::AsciiLower(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

bool FileExists(const FileSpace& space, const std::string& path, PlaceWatch* watch) {
    const std::string host = HostPath(space, path, watch);
    const std::optional<struct stat> info = host.empty() ? std::nullopt : places::StatOf(watch, host);
    return info && S_ISREG(info->st_mode);
}

bool FolderExists(const FileSpace& space, const std::string& path, PlaceWatch* watch) {
    const std::string host = HostPath(space, path, watch);
    const std::optional<struct stat> info = host.empty() ? std::nullopt : places::StatOf(watch, host);
    return info && S_ISDIR(info->st_mode);
}

bool RemoveFile(const FileSpace& space, const std::string& path) {
    const std::string host = HostPath(space, path);
    struct stat info {};
    // The checks look at what a link points to, as Wine opens it; the link itself is what goes.
    if (host.empty() || stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || IsReadOnly(info.st_mode)) {
        return false;
    }
    return unlink(host.c_str()) == 0;
}

std::string ReadFileContents(const FileSpace& space, const std::string& path) {
    const auto cannotOpen = [&path] { return EFOpenError("Cannot open file " + path); };
    const std::string host = HostPath(space, path);
    if (host.empty()) {
        throw cannotOpen();
    }
    // O_NONBLOCK only keeps a FIFO of a matching name from hanging the open; it is refused below.
    const FileDescriptor file(open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw cannotOpen();
    }
    // One byte beyond the size lets the read that meets the end share the single allocation; a file that
    // grows meanwhile still ends up whole.
    std::string data;
    data.reserve(static_cast<std::size_t>(info.st_size) + 1);
    AdviseHugePages(data.data(), data.capacity());
    data.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            data.resize(data.size() * 2);
        }
        const ssize_t got = read(file.Get(), data.data() + used, data.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw cannotOpen();
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    data.resize(used);
    return data;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes, PlaceWatch* watch) {
    const std::string host = HostPath(FileSpace{}, path, watch);
    return host.empty() ? std::nullopt : places::ReadWhole(watch, host, maxBytes);
}

void ReplaceFileContents(const FileSpace& space, const std::string& path, std::string_view data) {
    const auto cannotCreate = [&path] { return EFCreateError("Cannot create file " + path); };
    const std::string host = HostPath(space, path);
    const std::string target = host.empty() ? std::string() : FollowLinks(host);
    if (target.empty()) {
        throw cannotCreate();
    }
    struct stat existing {};
    const bool exists = lstat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        throw cannotCreate();
    }
    // A rename would also replace a folder's link, a FIFO or a device; only regular files are replaced.
    if (exists && (!S_ISREG(existing.st_mode) || IsReadOnly(existing.st_mode))) {
        throw cannotCreate();
    }

    TempFile temp;
    const std::size_t slash = target.rfind('/');
    if (!temp.Create(ParentFolder(target), target.substr(slash + 1))) {
        throw cannotCreate();
    }
    if (exists) {
        // Only root may hand the file to its old owner; otherwise it belongs to whoever rewrote it, as a
        // rewritten file would on Windows. The owner goes first: chown clears set-id bits.
        if (geteuid() == 0) {
            [[maybe_unused]] const int ignored = fchown(temp.Fd(), existing.st_uid, existing.st_gid);
        }
        if (fchmod(temp.Fd(), existing.st_mode & 07777) != 0) {
            throw cannotCreate();
        }
    }
    if (!WriteAll(temp.Fd(), data)) {
        throw EWriteError("Stream write error");
    }
    // Without this, some file systems can show an empty file under the new name after a power cut, once the
    // rename has reached the disk before the data. The folder itself is not synced: after a crash either the
    // old or the new file is there, both whole.
    if (fdatasync(temp.Fd()) != 0 && errno != EINVAL) {
        throw EWriteError("Stream write error");
    }
    if (!temp.Close()) {
        throw EWriteError("Stream write error");
    }
    if (rename(temp.Path().c_str(), target.c_str()) != 0) {
        throw cannotCreate();
    }
    temp.Commit();
}

} // namespace platform
