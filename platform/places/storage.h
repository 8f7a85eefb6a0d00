#pragma once

#include "platform/place_watch.h"

#include <memory>
#include <string>

// The system's half of PlaceWatch: which storage may not answer, and trying a path there away from the
// calling thread.
namespace platform::places {

class Storage {
public:
    Storage();
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // The key of the storage that `path` lies on when that storage may not answer (Linux: its deepest mount
    // point; Windows: its drive or share); "" when it answers as a local disk does. On Linux the links on the
    // way count where they lead, and each storage met on the way is first tried through `watch`, so that a
    // key that did not answer may be given before the path's end is reached.
    std::string RootOf(const std::string& path, PlaceWatch::State& watch);

    // Touches `path` once, away from the calling thread, and tells whether that ended by `until`.
    bool AnswersBy(const std::string& path, SearchClock::time_point until);

    // What the system's side keeps: the mount table, the child that makes calls on shares.
    struct Parts;
    Parts& Own() { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

} // namespace platform::places
