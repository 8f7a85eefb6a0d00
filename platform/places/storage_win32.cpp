#include "storage.h"
#include "watched_win32.h"
#include "windows_paths.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::places {

namespace {

// As many reparse points as Windows follows in one path.
constexpr int kMaxLinks = 63;

// A path as the A functions take it (the ANSI code page, which the program's manifest makes UTF-8), so that
// a backslash is never read out of a double-byte letter.
std::wstring Wide(const std::string& text) {
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The names of `rest`, the next last, onto `names`; ".." of a path given goes lexically, as Win32 takes it
// away before the system sees the path, while ".." of a relative link's target is the walk's.
void Push(std::vector<std::wstring>& names, const std::wstring& rest, bool lexical) {
    std::vector<std::wstring> parts;
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find(L'\\', at), rest.size());
        std::wstring name = rest.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == L".") {
            continue;
        }
        if (lexical && name == L"..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(std::move(name));
    }
    names.insert(names.end(), parts.rbegin(), parts.rend());
}

} // namespace

struct Storage::Parts {
    // What the walk learnt of one name on a local disk.
    struct Step {
        enum class Kind { Folder, Missing, Link, Unreadable } kind = Kind::Folder;
        std::wstring target; // Link: where it leads
        bool relative = false;
    };
    Step Look(const std::wstring& path) const;
    bool OnLocalDisk(const PathStart& start);
    std::wstring BaseOf(const PathStart& start) const;
    std::wstring Walk(std::wstring base, const std::wstring& rest);

    LinkCalls calls;
    std::wstring systemDrive;                // "C:"
    std::wstring systemVolume;               // its volume name in capitals; "" when unknown
    std::map<std::wstring, bool> localDisks; // by drive or volume
    std::map<std::wstring, Step> steps;
};

Storage::Storage() : Storage(SystemLinkCalls()) {}

Storage::Storage(LinkCalls calls) : parts_(std::make_unique<Parts>()) {
    Parts& own = *parts_;
    own.calls = std::move(calls);
    std::wstring drive(MAX_PATH, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(L"SystemDrive", drive.data(), static_cast<DWORD>(drive.size()));
    own.systemDrive = length == 2 && drive[1] == L':' ? Capitals(drive.substr(0, 2)) : std::wstring(L"C:");
    own.systemVolume = Capitals(own.calls.volumeOf(own.systemDrive + L"\\"));
}

Storage::~Storage() = default;

std::string Storage::RootOf(const std::string& path, PlaceWatch::State& /*watch*/) {
    return RootOf(path);
}

std::string Storage::RootOf(const std::string& path) {
    const PathStart start = StartOf(Wide(path));
    switch (start.kind) {
    case PathStart::Kind::Drive:
    case PathStart::Kind::Volume:
        return parts_->OnLocalDisk(start) ? Narrow(parts_->Walk(parts_->BaseOf(start), start.rest))
                                          : Narrow(start.root);
    case PathStart::Kind::Share:
    case PathStart::Kind::Device:
        return Narrow(start.root);
    case PathStart::Kind::Relative:
        break;
    }
    return {};
}

bool Storage::Parts::OnLocalDisk(const PathStart& start) {
    const bool drive = start.kind == PathStart::Kind::Drive;
    if (!drive && start.kind != PathStart::Kind::Volume) {
        return false;
    }
    if (start.root == (drive ? systemDrive : systemVolume)) {
        return true;
    }
    // A hard disk's volume answers however slowly it spins up; a network drive, or one standing for a
    // folder (subst), may not.
    const auto [known, first] = localDisks.try_emplace(start.root, false);
    if (first) {
        known->second = Capitals(calls.deviceOf(start.root)).starts_with(L"\\DEVICE\\HARDDISKVOLUME");
    }
    return known->second;
}

// Where a walk on a local disk starts: the system volume by its drive, a volume by its name without the
// closing backslash.
std::wstring Storage::Parts::BaseOf(const PathStart& start) const {
    if (start.kind == PathStart::Kind::Drive) {
        return start.root;
    }
    if (start.root == systemVolume) {
        return systemDrive;
    }
    return start.root.ends_with(L'\\') ? start.root.substr(0, start.root.size() - 1) : start.root;
}

Storage::Parts::Step Storage::Parts::Look(const std::wstring& path) const {
    const DWORD attributes = calls.attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return {Step::Kind::Missing, {}, false};
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return {Step::Kind::Folder, {}, false};
    }
    std::vector<unsigned char> data;
    if (!calls.reparseData(path, data)) {
        return {Step::Kind::Unreadable, {}, false};
    }
    std::optional<LinkTarget> target = ReparseTarget(data.data(), data.size());
    if (!target) {
        return {Step::Kind::Unreadable, {}, false};
    }
    return {Step::Kind::Link, std::move(target->path), target->relative};
}

std::wstring Storage::Parts::Walk(std::wstring base, const std::wstring& rest) {
    // A name at a time from the disk's root, as the system resolves a path, so that a link onto other
    // storage is seen before anything there is touched.
    std::vector<std::wstring> names; // still to walk, the next last
    Push(names, rest, true);
    std::wstring walked = base;
    for (int links = 0; !names.empty();) {
        const std::wstring name = std::move(names.back());
        names.pop_back();
        if (name == L"..") {
            if (const std::size_t last = walked.rfind(L'\\');
                last != std::wstring::npos && last >= base.size()) {
                walked.erase(last);
            }
            continue;
        }
        std::wstring next = walked;
        next.append(1, L'\\').append(name);
        auto known = steps.find(next);
        if (known == steps.end()) {
            known = steps.emplace(next, Look(next)).first;
        }
        const Step& step = known->second;
        switch (step.kind) {
        case Step::Kind::Folder:
            walked = std::move(next);
            continue;
        case Step::Kind::Missing:
            // Nothing further can be on other storage, and the system fails the path at once.
            return {};
        case Step::Kind::Unreadable:
            return Capitals(next);
        case Step::Kind::Link:
            break;
        }
        if (++links > kMaxLinks) {
            return {}; // the system gives up on the path as soon
        }
        if (step.relative) {
            if (step.target.starts_with(L'\\')) {
                walked = base;
            }
            Push(names, step.target, false);
            continue;
        }
        const PathStart target = StartOf(step.target);
        if (!OnLocalDisk(target)) {
            return target.kind == PathStart::Kind::Relative ? Capitals(next) : target.root;
        }
        base = BaseOf(target);
        walked = base;
        Push(names, target.rest, false);
    }
    return {};
}

bool Storage::AnswersBy(const std::string& path, SearchClock::time_point until) {
    return RanBy([path] { GetFileAttributesA(path.c_str()); }, until);
}

bool RanBy(const std::function<void()>& call, SearchClock::time_point until) {
    struct Answer {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    try {
        // Detached: a call that never returns keeps its thread, which the end of the process ends.
        std::thread([answer, call] {
            call();
            const std::lock_guard hold(answer->lock);
            answer->done = true;
            answer->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        call(); // here then, as without a watch
        return true;
    }
    std::unique_lock hold(answer->lock);
    return answer->ended.wait_until(hold, until, [&] { return answer->done; });
}

} // namespace platform::places
