#pragma once

#include "platform/registry.h"
#include "platform/search_environment.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Linux only: the places beside a Wine prefix's computer key where the game may be: the other keys of each
// prefix's registry, Steam's libraries, the launchers' own records and the folders of the native game. Only
// reads, and keeps nothing: what one search found is the caller's to hold.
namespace platform {

// Where players keep prefixes, in the order they are searched, which settles a tie.
enum class Launcher { Wine, Lutris, Steam, Heroic, Bottles, PlayOnLinux, Winetricks, Count };
inline constexpr std::size_t kLauncherCount = static_cast<std::size_t>(Launcher::Count);

// The launcher's name as a player knows it ("Wine" for ~/.wine).
std::string_view LauncherName(Launcher launcher);

struct LauncherPrefixes {
    Launcher launcher = Launcher::Wine;
    std::size_t prefixes = 0; // how many prefixes of its were searched
};

struct SearchPrefix {
    std::string path;                   // the prefix folder
    Launcher launcher = Launcher::Wine; // the launcher that named it (unused when $WINEPREFIX did)
    bool otherSteamGame = false;        // Proton's prefix of another Steam game: searched after every place
};

// What the prefix search read on its way that the launchers' records of games need too.
struct LauncherFiles;

struct PrefixesToSearch {
    std::vector<SearchPrefix> prefixes;     // in the order their registries are asked, newest first
    bool namedByWinePrefix = false;         // $WINEPREFIX named the one prefix
    std::vector<LauncherPrefixes> searched; // every launcher, in the order searched (empty for WINEPREFIX)
    std::shared_ptr<const LauncherFiles> launcherFiles;
};

// $WINEPREFIX alone when it is set, otherwise every prefix that ~/.wine and the launchers name whose
// system.reg is a regular file, the one written last first; other Steam games' prefixes after the rest.
PrefixesToSearch FindPrefixesToSearch(const SearchEnvironment& env);

// The values `lookups` of the registry of `prefix` (system.reg for the computer, user.reg for the user), as a
// 32-bit program sees them, in one pass over the file: a missing or unreadable file gives Missing for each.
// Never throws.
std::vector<RegistryRead> ReadPrefixValues(const std::string& prefix, RegistryHive hive,
                                           std::span<const RegistryValueName> lookups);

// Steam's libraries on this computer, each once (see the Steam part of the prefix search).
std::vector<std::string> SteamLibraryFolders(const SearchEnvironment& env);

// $HOME and the XDG data folder ($XDG_DATA_HOME, else ~/.local/share), without trailing slashes; both ""
// when there is no absolute home.
struct UserFolders {
    std::string home;
    std::string dataHome;
};
UserFolders UserFoldersOf(const SearchEnvironment& env);

// A game a launcher recorded itself, whether or not any registry knows it.
enum class RecordKind { HeroicGog, HeroicAddedGame, Lutris, Bottles };

struct LauncherRecord {
    RecordKind kind = RecordKind::HeroicGog;
    std::string name;         // Lutris: the game's name; Bottles: the bottle's; "" otherwise
    std::string systemFolder; // the folder on this computer that would be the game's System
    std::string prefix;       // the game's Wine prefix where the launcher names one, else ""
};

// The records of Heroic's GOG installs and added games, Lutris' games and the programs added to bottles, in
// that order, from the launchers that `prefixes` found (none when $WINEPREFIX named the prefix). A record
// that is missing, not well formed or names no absolute folder is passed over; never throws.
std::vector<LauncherRecord> LauncherRecordsOf(const PrefixesToSearch& prefixes);

} // namespace platform
