#pragma once

#include <string>
#include <string_view>
#include <vector>

// The readers of the launchers' own record files, each defined in its launcher's file and declared here for
// the tests and the fuzz target, which check them on text alone. Every folder given back is absolute,
// without "." or ".." components or a trailing slash; anything else in a record is passed over, and nothing
// here throws.
namespace game_search::launchers {

struct RecordedGame {
    std::string name;   // Heroic's app name, or the program's name in a bottle
    std::string folder; // the game's folder (Heroic's GOG installs) or its program's
};

// Heroic's gog_store/installed.json: each install_path.
std::vector<RecordedGame> HeroicGogInstalls(std::string_view json);

// Heroic's sideload_apps/library.json: the folder of each game's install.executable.
std::vector<RecordedGame> HeroicAddedGames(std::string_view json);

// A bottle's bottle.yml: the folder of each External_Programs entry's path. `bottleName` gets its Name.
std::vector<RecordedGame> BottlePrograms(std::string_view yaml, std::string& bottleName);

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
// kept waiting; nothing for a file that is missing, not a regular file, too large or not a library.
std::vector<LutrisLibraryGame> LutrisLibrary(const std::string& path);

} // namespace game_search::launchers
