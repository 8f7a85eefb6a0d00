#pragma once

#include "platform/place_watch.h"

#include <map>
#include <string>
#include <vector>

// The system's half of PlaceWatch: which storage may not answer, and trying a path away from the caller.
namespace platform::places {

class Storage {
public:
    Storage();

    // The root of the storage that `path` lies on when that storage may not answer; "" when it answers as a
    // local disk does. On Linux a link on a local disk counts where it leads.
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
    std::string systemDrive_; // Windows: "C:"
};

// Touches `path` once, away from the calling thread, and tells whether that ended by `until`.
bool AnswersBy(const std::string& path, SearchClock::time_point until);

} // namespace platform::places
