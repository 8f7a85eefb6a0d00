#pragma once

#include "platform/place_watch.h"

#include <string>
#include <vector>

// Lutris' readers of its records, for the tests and the fuzz target.
namespace game_search::launchers {

// The folder of a Lutris game's program as Lutris finds it: an absolute `exe` as it stands, a relative one
// under the game's `directory`, else under its `prefix`; "" when none of them gives an absolute path.
std::string LutrisProgramFolder(const std::string& exe, const std::string& directory,
                                const std::string& prefix);

struct LutrisLibraryGame {
    std::string configPath;
    std::string name;
    std::string directory;
};

// The games of Lutris' pga.db, opened read-only and without any lock, so that a running Lutris is never
// kept waiting; nothing for a file that is missing, not a regular file, too large or not a library. Read
// through the search's `watch`.
std::vector<LutrisLibraryGame> LutrisLibrary(const std::string& path, platform::PlaceWatch* watch = nullptr);

} // namespace game_search::launchers
