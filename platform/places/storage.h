#pragma once

#include "platform/place_watch.h"

#include <map>
#include <string>
#include <vector>
#ifdef _WIN32
#include "link_calls_win32.h"
#endif

// The system's half of PlaceWatch: which storage may not answer, and trying a path away from the caller.
namespace platform::places {

class Storage {
public:
    Storage();
#ifdef _WIN32
    // The walk over the system drive through `calls`, for a test's own links.
    explicit Storage(LinkCalls calls);
#endif

    // The root of the storage that `path` lies on when that storage may not answer; "" when it answers as a
    // local disk does. A link counts where it leads: on Linux one on a local disk, on Windows a symbolic
    // link, junction or mounted folder on the system drive. Windows names a root in capitals, however the
    // path spells it ("\\NAS\GAMES", "D:", "\\?\VOLUME{...}\"), and a link whose target it cannot read by its
    // own path, as storage of its own.
    std::string RootOf(const std::string& path);

private:
    struct Mount {
        std::string point;
        bool local = true;
    };
    const Mount* MountOf(const std::string& path) const;

    std::vector<Mount> mounts_; // Linux: longest mount point first
    // Linux: paths on a local disk already looked at: true for a folder (no link), false for a missing one.
    std::map<std::string, bool, std::less<>> walked_;
#ifdef _WIN32
    // What the walk learnt of one name on the system drive.
    struct Step {
        enum class Kind { Folder, Missing, Link, Unreadable } kind = Kind::Folder;
        std::wstring target; // Link: where it leads
        bool relative = false;
    };
    Step Look(const std::wstring& path) const;
    std::wstring Walk(const std::wstring& rest);

    LinkCalls calls_;
    std::wstring systemDrive_;  // "C:"
    std::wstring systemVolume_; // its volume name in capitals; "" when unknown
    std::map<std::wstring, Step> steps_;
#endif
};

// Touches `path` once, away from the calling thread, and tells whether that ended by `until`.
bool AnswersBy(const std::string& path, SearchClock::time_point until);

} // namespace platform::places
