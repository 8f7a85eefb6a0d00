#pragma once

#include "runner_linux.h"
#include "storage.h"

#include <map>
#include <string>
#include <vector>

namespace platform::places {

struct Storage::Parts {
    struct Mount {
        std::string point;
        bool local = true;
        // An automounter's folder, whose every entry is a mount of its own once touched.
        bool automount = false;
    };

    // The key of the storage that `path` lies on: its deepest mount point (for an automounter's folder, the
    // entry below it), or "" on a local disk.
    std::string KeyOf(const std::string& path) const;

    // Storage::RootOf, and where `path` leads with its links resolved into `resolved`, when it exists and
    // every storage on the way answered.
    std::string Walk(const std::string& path, PlaceWatch::State& watch, std::string* resolved);

    std::vector<Mount> mounts; // longest mount point first
    // Paths already walked: true for a folder (no link), false for a missing one.
    std::map<std::string, bool, std::less<>> walked;
    Runner runner;
};

} // namespace platform::places
