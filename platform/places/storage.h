#pragma once

#include "platform/place_watch.h"

#include <memory>
#include <string>
#ifdef _WIN32
#include "link_calls_win32.h"
#endif

// The system's half of PlaceWatch: which storage may not answer, and trying a path there away from the
// calling thread.
namespace platform::places {

class Storage {
public:
    Storage();
#ifdef _WIN32
    // The walk over the local disks through `calls`, for a test's own links and disks.
    explicit Storage(LinkCalls calls);
#endif
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // The key of the storage that `path` lies on when that storage may not answer (Linux: its deepest mount
    // point; Windows: its drive, share or volume); "" when it answers as a local disk does. A link counts
    // where it leads: on Linux any link, each storage met on the way first tried through `watch`, so that a
    // key that did not answer may be given before the path's end is reached; on Windows a symbolic link,
    // junction or mounted folder on a local disk. Windows names a key in capitals, however the path
    // spells it
    // ("\\NAS\GAMES", "D:", "\\?\VOLUME{...}\"), and a link whose target it cannot read by its own path, as
    // storage of its own.
    std::string RootOf(const std::string& path, PlaceWatch::State& watch);
#ifdef _WIN32
    std::string RootOf(const std::string& path);
#endif

    // Touches `path` once, away from the calling thread, and tells whether that ended by `until`.
    bool AnswersBy(const std::string& path, SearchClock::time_point until);

    // What the system's side keeps: the mount table and the child that makes calls on shares (Linux), what
    // the walk over the local disks learnt (Windows).
    struct Parts;
    Parts& Own() {
        return *parts_;
    }

private:
    std::unique_ptr<Parts> parts_;
};

} // namespace platform::places
