#include "storage_linux.h"

#include "watch_state.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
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

// The names of `text` between slashes, pushed so that the first is taken next.
void PushNames(std::vector<std::string>& names, std::string_view text) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('/', at), text.size());
        if (end > at) {
            parts.emplace_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    names.insert(names.end(), parts.rbegin(), parts.rend());
}

} // namespace

Storage::Storage() : parts_(std::make_unique<Parts>()) {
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
        parts_->mounts.push_back(
            {Unescaped(point), std::find(kLocalTypes.begin(), kLocalTypes.end(), type) != kLocalTypes.end(),
             type == "autofs"});
    }
    // A mount over another hides it: the longest point wins, and of equal ones the later.
    std::vector<Parts::Mount>& mounts = parts_->mounts;
    std::reverse(mounts.begin(), mounts.end());
    std::stable_sort(mounts.begin(), mounts.end(), [](const Parts::Mount& a, const Parts::Mount& b) {
        return a.point.size() > b.point.size();
    });
}

Storage::~Storage() = default;

std::string Storage::Parts::KeyOf(const std::string& path) const {
    const auto mount =
        std::find_if(mounts.begin(), mounts.end(), [&](const Mount& m) { return Within(path, m.point); });
    if (mount == mounts.end() || mount->local) {
        return {};
    }
    if (mount->automount && path.size() > mount->point.size() + 1) {
        const std::size_t start = mount->point == "/" ? 1 : mount->point.size() + 1;
        return path.substr(0, path.find('/', start));
    }
    return mount->point;
}

std::string Storage::RootOf(const std::string& path, PlaceWatch::State& watch) {
    return parts_->Walk(path, watch, nullptr);
}

std::string Storage::Parts::Walk(const std::string& path, PlaceWatch::State& watch, std::string* resolved) {
    Parts& own = *this;
    if (!path.starts_with('/')) {
        return own.KeyOf(path);
    }
    // Walked a name at a time, as the kernel does, so that a link onto a share is seen before anything on
    // the share is touched; a name on storage that may not answer is looked at by the watch's child, once
    // that storage has answered.
    std::vector<std::string> names; // still to walk, the next last
    PushNames(names, path);
    std::string at; // walked so far
    for (int links = 0; !names.empty();) {
        const std::string name = std::move(names.back());
        names.pop_back();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            at.erase(std::min(at.rfind('/'), at.size()));
            continue;
        }
        std::string next = at;
        next.append(1, '/').append(name);
        if (const auto known = own.walked.find(next); known != own.walked.end()) {
            if (!known->second) {
                return own.KeyOf(next);
            }
            at = std::move(next);
            continue;
        }
        std::string key = own.KeyOf(next);
        if (!key.empty() && !KeyAnswers(watch, key, next, path)) {
            return key;
        }
        struct stat info {};
        bool found = false;
        if (key.empty()) {
            found = lstat(next.c_str(), &info) == 0;
        } else {
            const std::optional<int> status = own.runner.Begin(Call::LinkStat, next, WaitUntil(watch));
            std::optional<std::string> answer;
            if (status && *status == 0) {
                answer = own.runner.Rest([&watch] { return WaitUntil(watch); });
            }
            if (own.runner.WasCut()) {
                MarkLate(watch, key, path);
                return key;
            }
            found = answer && answer->size() == sizeof info;
            if (found) {
                std::memcpy(&info, answer->data(), sizeof info);
            }
        }
        if (!found) {
            // Missing here: nothing further can be on other storage.
            own.walked.emplace(next, false);
            return key;
        }
        if (S_ISLNK(info.st_mode) && ++links <= kMaxLinks) {
            std::string target;
            if (key.empty()) {
                target.resize(PATH_MAX);
                const ssize_t length = readlink(next.c_str(), target.data(), target.size());
                target.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
            } else if (own.runner.Begin(Call::ReadLink, next, WaitUntil(watch)) == 0) {
                target = own.runner.Rest([&watch] { return WaitUntil(watch); }).value_or(std::string());
            }
            if (!key.empty() && own.runner.WasCut()) {
                MarkLate(watch, key, path);
                return key;
            }
            if (target.empty()) {
                return key;
            }
            if (target.starts_with('/')) {
                at.clear();
            }
            PushNames(names, target);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            own.walked.emplace(next, true);
        }
        at = std::move(next);
    }
    if (at.empty()) {
        at = "/";
    }
    std::string key = own.KeyOf(at);
    if (resolved != nullptr) {
        *resolved = std::move(at);
    }
    return key;
}

bool Storage::AnswersBy(const std::string& path, SearchClock::time_point until) {
    Runner& runner = parts_->runner;
    const std::optional<int> status = runner.Begin(Call::Stat, path, until);
    if (status && *status == 0) {
        runner.Rest([until] { return until; });
    }
    // A child that could not be made is no sign of the storage: its calls fail as missing.
    return !runner.WasCut();
}

} // namespace platform::places
