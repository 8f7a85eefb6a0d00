#pragma once

#include "platform/place_watch.h"

#include <string>
#include <vector>

// The system's half of PlaceWatch: which storage may not answer, and trying a path away from the caller.
namespace platform::places {

class Storage {
public:
    Storage();

    // The root of the storage that `path` lies on when that storage may not answer; "" when it answers as a
    // local disk does.
    std::string RootOf(const std::string& path) const;

private:
    struct Mount {
        std::string point;
        bool local = true;
    };
    std::vector<Mount> mounts_; // Linux: longest mount point first
    std::string systemDrive_;   // Windows: "C:"
};

// Touches `path` once, away from the calling thread, and tells whether that ended by `until`.
bool AnswersBy(const std::string& path, SearchClock::time_point until);

} // namespace platform::places
