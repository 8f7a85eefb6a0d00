#include "../wine/posix_handles.h"
#include "storage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <vector>

namespace platform::places {

namespace {

// File systems on a local disk or in memory, which answer or fail at once. Everything else (NFS, SMB, FUSE
// of any kind, autofs, 9p, ...) may wait on a server or a daemon.
constexpr std::array<std::string_view, 27> kLocalTypes{
    "ext2",     "ext3",  "ext4",    "btrfs", "xfs",   "f2fs",  "jfs",     "reiserfs", "bcachefs",
    "nilfs2",   "zfs",   "vfat",    "msdos", "exfat", "ntfs3", "hfsplus", "iso9660",  "udf",
    "squashfs", "erofs", "overlay", "tmpfs", "ramfs", "proc",  "sysfs",   "devtmpfs", "devpts"};

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Mount points in mountinfo escape space, tab, newline and backslash as octal.
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool Within(const std::string& path, const std::string& point) {
    return point == "/" ||
           (path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/'));
}

} // namespace

Storage::Storage() {
    // A file of /proc has no size to read up to.
    std::ifstream lines("/proc/self/mountinfo");
    std::string line;
    while (std::getline(lines, line)) {
        // ID parent major:minor root mount-point options [optional fields] - type source options
        std::istringstream words(line);
        std::string word;
        std::string point;
        for (int field = 0; field < 5 && words >> word; ++field) {
            point = word;
        }
        while (words >> word && word != "-") {
        }
        std::string type;
        if (!(words >> type)) {
            continue;
        }
        mounts_.push_back(
            {Unescaped(point), std::find(kLocalTypes.begin(), kLocalTypes.end(), type) != kLocalTypes.end()});
    }
    // A mount over another hides it: the longest point wins, and of equal ones the later.
    std::reverse(mounts_.begin(), mounts_.end());
    std::stable_sort(mounts_.begin(), mounts_.end(),
                     [](const Mount& a, const Mount& b) { return a.point.size() > b.point.size(); });
}

const Storage::Mount* Storage::MountOf(const std::string& path) const {
    for (const Mount& mount : mounts_) {
        if (Within(path, mount.point)) {
            return &mount;
        }
    }
    return nullptr;
}

std::string Storage::RootOf(const std::string& path) {
    if (!path.starts_with('/')) {
        const Mount* mount = MountOf(path);
        return mount == nullptr || mount->local ? std::string() : mount->point;
    }
    // Walked a name at a time, as the kernel does, so that a link in a home onto a share is seen before
    // anything on the share is touched. Only names on a local disk are looked at.
    std::vector<std::string> names; // still to walk, the next last
    const auto push = [&names](std::string_view text) {
        std::vector<std::string> parts;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find('/', at), text.size());
            if (end > at) {
                parts.emplace_back(text.substr(at, end - at));
            }
            at = end + 1;
        }
        names.insert(names.end(), parts.rbegin(), parts.rend());
    };
    push(path);
    std::string walked;
    for (int links = 0; !names.empty();) {
        const std::string name = std::move(names.back());
        names.pop_back();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            walked.erase(std::min(walked.rfind('/'), walked.size()));
            continue;
        }
        std::string next = walked;
        next.append(1, '/').append(name);
        if (const auto known = walked_.find(next); known != walked_.end()) {
            if (!known->second) {
                return {};
            }
            walked = std::move(next);
            continue;
        }
        if (const Mount* mount = MountOf(next); mount != nullptr && !mount->local) {
            return mount->point;
        }
        struct stat info {};
        if (lstat(next.c_str(), &info) != 0) {
            // Missing here: nothing further can be on other storage.
            walked_.emplace(std::move(next), false);
            return {};
        }
        if (S_ISLNK(info.st_mode) && ++links <= kMaxLinks) {
            std::string target(PATH_MAX, '\0');
            const ssize_t length = readlink(next.c_str(), target.data(), target.size());
            if (length <= 0) {
                return {};
            }
            target.resize(static_cast<std::size_t>(length));
            if (target.starts_with('/')) {
                walked.clear();
            }
            push(target);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            walked_.emplace(next, true);
        }
        walked = std::move(next);
    }
    return {};
}

bool AnswersBy(const std::string& path, SearchClock::time_point until) {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        return true; // touched here then, as without a watch
    }
    wine::FileDescriptor answer(ends[0]);
    wine::FileDescriptor write(ends[1]);
    const char* const target = path.c_str();
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent has other threads. Every descriptor but the
        // answer's goes, so that a child left hanging holds no window connection or output pipe open.
        if (ends[1] != 3) {
            dup2(ends[1], 3);
        }
        syscall(SYS_close_range, 4U, ~0U, 0U);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3 && null >= 0; ++fd) {
            dup2(null, fd);
        }
        struct stat info {};
        const char answered = stat(target, &info) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(3, &answered, 1);
        _exit(0);
    }
    write.Close();
    if (child < 0) {
        return true;
    }
    pollfd ready{answer.Get(), POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SearchClock::now()).count();
        const int got = poll(&ready, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got > 0) {
            int status = 0;
            waitpid(child, &status, 0);
            return true;
        }
        // Left to end when the storage answers; it is reaped with the program.
        kill(child, SIGKILL);
        return false;
    }
}

} // namespace platform::places
