#pragma once

#include "platform/search_environment.h"
#include "platform/wine_places.h"

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where players keep Wine prefixes on Linux: ~/.wine and the prefixes that the game launchers (Lutris,
// Steam's Proton, Heroic, Bottles, PlayOnLinux, winetricks) record. Only reads: nothing under these folders
// is written, created or locked.
namespace platform::wine {

using platform::kLauncherCount;
using platform::Launcher;
using platform::LauncherName;

// The variables the search depends on, so that a test hands it a home of its own.
using HomeEnvironment = platform::SearchEnvironment;

struct PrefixCandidate {
    std::string path; // the prefix folder, as the launcher names it, without a trailing slash
    Launcher launcher = Launcher::Wine;
    timespec modified{};         // when its system.reg was last written
    bool otherSteamGame = false; // Proton's prefix of another Steam game
};

// A Lutris game's file as the prefix search read it, for its record of the game's program.
struct LutrisGameFile {
    std::string configPath; // the file's name without .yml, as pga.db's configpath names it
    std::string name;       // the game's name the file gives, or ""
    std::string library;    // the pga.db of the Lutris that keeps the file
    std::string exe;        // game: exe, "~" expanded; may be relative
    std::string prefix;     // game: prefix, when absolute
};

// What the search read on the way that the launchers' own records of the game need too.
struct SeenRecords {
    std::vector<LutrisGameFile> lutrisGames;
    std::vector<std::string> bottles;                                // each bottle holding a system.reg
    std::vector<std::pair<std::string, std::string>> heroicPrefixes; // app name, the game's prefix
};

struct PrefixSearch {
    // Each prefix once (the first launcher that names it keeps it), in the order searched.
    std::vector<PrefixCandidate> candidates;
    // How many of them each launcher gave, by Launcher.
    std::array<std::size_t, kLauncherCount> perLauncher{};
    SeenRecords seen;
};

// What bounds the search: launchers' files larger than this are skipped, a folder gives at most this many
// entries, Steam counts at most this many libraries per root, and the search stops at this many prefixes.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxFolderEntries = 10000;
inline constexpr std::size_t kMaxLibrariesPerRoot = 64;
inline constexpr std::size_t kMaxCandidates = 1024;

// Every folder holding a regular system.reg that ~/.wine and the launchers' files name (env.winePrefix is not
// looked at). A file or folder that is missing, unreadable, not of its kind, too large or not well formed is
// passed over and the search goes on.
PrefixSearch FindPrefixCandidates(const HomeEnvironment& env);

// The XDG data folder: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string DataHome(const HomeEnvironment& env);

// Steam's libraries, each once, in the order searched: every root Steam keeps (native, Flatpak, Snap), then
// the folders its libraryfolders.vdf lists. A folder that is missing (a drive not mounted) is left out.
std::vector<std::string> SteamLibraries(const HomeEnvironment& env);

// The candidates in the order their registries are tried: the system.reg written last first, ties in the
// order found; other Steam games' prefixes after all the others, in the same order among themselves.
std::vector<PrefixCandidate> NewestFirst(std::vector<PrefixCandidate> candidates);

} // namespace platform::wine
