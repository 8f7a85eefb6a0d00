/*
 * Stats, lists, resolves and reads host files for the search, choosing for a path between a direct
 * system call and a request to the watch's child. The choice rests on the storage key: an empty
 * key means the call is made here, a key that answers sends it to the child, and a key that does
 * not answer ends it with nothing. Requests share the one runner held by the watch's storage,
 * which follows one answer at a time, so a new request ends a HostFile that is still being read. A
 * request that was cut short marks its storage late.
 */
#include "storage_linux.h"
#include "watch_state.h"
#include "watched.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>

namespace platform::places {

namespace {

// Callers dereference judged.watch only after this returns true, since a call without a watch
// leaves the key empty.
bool Remote(const Judged& judged) {
    return !judged.key.empty();
}

// `call` made by the watch's child: its whole answer, or nothing when it failed or was cut short.
std::optional<std::string> Ask(const Judged& judged, Call call, const std::string& path,
                               std::uint64_t maxBytes = 0) {
    Runner& runner = judged.watch->storage.Own().runner;
    // A function rather than a fixed time, so that Rest can work out the limit afresh while it
    // waits for further pieces.
    const auto until = [watch = judged.watch] { return WaitUntil(*watch); };
    const std::optional<int> status = runner.Begin(call, path, until(), maxBytes);
    std::optional<std::string> answer;
    if (status == 0) {
        answer = runner.Rest(until);
    }
    // One test after both steps covers a cut in Begin as well as in Rest. A status other than 0
    // without a cut leaves the storage unmarked, so later paths on it are still tried.
    if (runner.WasCut()) {
        MarkLate(*judged.watch, judged.key, path);
    }
    return answer;
}

// `call` picks stat or lstat on a local disk and goes to the child unchanged. Pass only Call::Stat
// or Call::LinkStat: any other value would run lstat locally.
std::optional<struct stat> Stat(PlaceWatch* watch, const std::string& path, Call call) {
    const Judged judged = Judge(watch, path);
    struct stat info {};
    if (!Remote(judged)) {
        const int result = call == Call::Stat ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
        return result == 0 ? std::optional(info) : std::nullopt;
    }
    if (!judged.answers) {
        return std::nullopt;
    }
    const std::optional<std::string> answer = Ask(judged, call, path);
    // The answer is the raw bytes of a struct stat, so its size must match exactly; with a shorter
    // one the memcpy would read past its end.
    if (!answer || answer->size() != sizeof info) {
        return std::nullopt;
    }
    std::memcpy(&info, answer->data(), sizeof info);
    return info;
}

// The records getdents64 gives: the inode, the offset, the record's length, the type, the name.
std::vector<std::string> NamesOfRecords(const std::string& records) {
    std::vector<std::string> names;
    constexpr std::size_t kLengthAt = 16;
    constexpr std::size_t kNameAt = 19;
    // The bound keeps the two length bytes, at 16 and 17 within the record, inside the data before
    // they are read.
    for (std::size_t at = 0; at + kNameAt < records.size();) {
        unsigned short length = 0;
        std::memcpy(&length, records.data() + at + kLengthAt, sizeof length);
        // A length of 19 or less leaves no room for a name, and 0 would keep the loop on the same
        // record forever. A record reaching past the end stops the walk, and the names found so
        // far are kept.
        if (length <= kNameAt || at + length > records.size()) {
            break;
        }
        const char* const name = records.data() + at + kNameAt;
        // The name ends at its first NUL, not at the record's end: for "ab" in a 24-byte record,
        // strnlen looks at no more than 24 - 19 = 5 bytes and gives 2.
        std::string entry(name, strnlen(name, length - kNameAt));
        if (entry != "." && entry != "..") {
            names.push_back(std::move(entry));
        }
        at += length;
    }
    return names;
}

std::optional<std::string> ReadLocal(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    const wine::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    // The spare byte shows growth: with a limit of 10 and a file of 10 bytes, the buffer takes 11,
    // so a file that has grown returns 11 bytes and ReadWhole refuses it. Without growth, the last
    // read finds the end and gives 0.
    std::string data(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t used = 0;
    while (used < data.size()) {
        const ssize_t got = read(file.Get(), data.data() + used, data.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    data.resize(used);
    return data;
}

} // namespace

std::optional<struct stat> StatOf(PlaceWatch* watch, const std::string& path) {
    return Stat(watch, path, Call::Stat);
}

std::optional<struct stat> LinkStatOf(PlaceWatch* watch, const std::string& path) {
    return Stat(watch, path, Call::LinkStat);
}

std::optional<std::vector<std::string>> NamesIn(PlaceWatch* watch, const std::string& folder) {
    const Judged judged = Judge(watch, folder);
    if (Remote(judged)) {
        if (!judged.answers) {
            return std::nullopt;
        }
        const std::optional<std::string> records = Ask(judged, Call::List, folder);
        return records ? std::optional(NamesOfRecords(*records)) : std::nullopt;
    }
    const wine::UniqueDir dir(opendir(folder.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    return names;
}

std::optional<std::string> ReadWhole(PlaceWatch* watch, const std::string& path, std::size_t maxBytes) {
    const Judged judged = Judge(watch, path);
    std::optional<std::string> data;
    if (!Remote(judged)) {
        data = ReadLocal(path, maxBytes);
    } else if (judged.answers) {
        data = Ask(judged, Call::Read, path, maxBytes);
    }
    // A file that grew past the limit since its size was taken is as good as too large.
    if (data && data->size() > maxBytes) {
        return std::nullopt;
    }
    return data;
}

// Asking has effects: judging may try the storage and puts the path on the watch's trail. Storage
// that did not answer also gives true.
bool ThroughWatch(PlaceWatch* watch, const std::string& path) {
    return Remote(Judge(watch, path));
}

std::string RealPathOf(PlaceWatch* placeWatch, const std::string& path) {
    if (placeWatch == nullptr) {
        // With an error_code, a missing path or a loop of links becomes "" instead of an
        // exception.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(path, ec);
        return ec ? std::string() : real.string();
    }
    // As Judge does, with the walk's resolved path kept.
    PlaceWatch::State& watch = placeWatch->Own();
    watch.trail.Set(path);
    std::string resolved;
    const std::string key = watch.storage.Own().Walk(path, watch, &resolved);
    // An empty key, a local disk, skips the probe. Otherwise `path` serves both as the probe and
    // as the name given to late storage.
    return key.empty() || KeyAnswers(watch, key, path, path) ? resolved : std::string();
}

HostFile::HostFile(PlaceWatch* watch, const std::string& path) : path_(path) {
    const Judged judged = Judge(watch, path);
    if (!Remote(judged)) {
        // O_NONBLOCK: a FIFO in place of the file must not hang the open; only a regular file counts.
        local_.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        struct stat info {};
        open_ = local_ && fstat(local_.Get(), &info) == 0 && S_ISREG(info.st_mode);
        return;
    }
    if (!judged.answers) {
        return;
    }
    watch_ = judged.watch;
    key_ = judged.key;
    Runner& runner = watch_->storage.Own().runner;
    // A Begin without a status compares unequal to 0, so the file stays closed.
    open_ =
        runner.Begin(Call::Read, path, WaitUntil(*watch_), std::numeric_limits<std::uint32_t>::max()) == 0;
    // Kept so that Read can tell whether the shared runner is still on this file's answer.
    answer_ = runner.Answering();
    if (runner.WasCut()) {
        MarkLate(*watch_, key_, path_);
    }
}

std::optional<std::size_t> HostFile::Read(std::span<char> buffer) {
    if (!open_) {
        return std::nullopt;
    }
    // watch_ is set only for a file read through the child, so null means the local descriptor is
    // used.
    if (watch_ == nullptr) {
        for (;;) {
            const ssize_t count = read(local_.Get(), buffer.data(), buffer.size());
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                return std::nullopt;
            }
        }
    }
    Runner& runner = watch_->storage.Own().runner;
    // Another call since it began has ended this answer.
    if (runner.Answering() != answer_) {
        return std::nullopt;
    }
    const std::optional<std::size_t> got = runner.Next(buffer, WaitUntil(*watch_));
    if (runner.WasCut()) {
        MarkLate(*watch_, key_, path_);
    }
    return got;
}

} // namespace platform::places
