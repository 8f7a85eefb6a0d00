#pragma once

#include "platform/wine_places.h"
#include "prefix_candidates.h"

#include <string>
#include <string_view>
#include <vector>

// The launchers' own records of where a game is, read as text so that the rules hold without a launcher.
// Every path given back is absolute, without "." or ".." components or a trailing slash; anything else in a
// record is passed over, and nothing here throws.
namespace platform::wine {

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

// Every record, in the order they are asked, of the launchers in `env` whose files the prefix search saw.
std::vector<LauncherRecord> ReadLauncherRecords(const HomeEnvironment& env, const SeenRecords& seen);

} // namespace platform::wine

namespace platform {

struct LauncherFiles {
    wine::HomeEnvironment env;
    wine::SeenRecords seen;
};

} // namespace platform
