#pragma once

#include "platform/registry.h"
#include "platform/registry_origin.h"

#include <optional>
#include <string>
#include <vector>

// Linux only: the places beside the computer's registry key where the game may be: the other keys of each
// Wine prefix's registry, Steam's libraries and the folders of the native game. Only reads.
namespace platform {

struct SearchPrefix {
    std::string path;     // the prefix folder
    std::string launcher; // the launcher that named it, or "WINEPREFIX"
};

struct PrefixesToSearch {
    std::vector<SearchPrefix> prefixes;     // in the order their registries are asked, newest first
    bool namedByWinePrefix = false;         // $WINEPREFIX named the one prefix
    std::vector<LauncherPrefixes> searched; // every launcher, in the order searched (empty for WINEPREFIX)
};

// The prefixes the last ReadLocalMachineString searched, in the order it asked them: $WINEPREFIX alone when
// it was set, otherwise every prefix it found. Searches nothing again: call it right after that read.
PrefixesToSearch PrefixesLastSearched();

// The string value `valueName` of `keyPath` in the registry of `prefix` (system.reg for the computer,
// user.reg for the user), as a 32-bit program sees it. nullopt when the file, key or value is missing, the
// file is not a readable regular file, or the value is empty or not a string; never throws.
std::optional<std::string> ReadPrefixString(const std::string& prefix, RegistryHive hive,
                                            const std::string& keyPath, const std::string& valueName);

// A lookup the program will make in every prefix's registry file of `hive`: the pass over a file made for
// another lookup answers it too, so that each file is read once while it stays the same.
void AlsoLookUpInEveryPrefix(RegistryHive hive, const std::string& keyPath, const std::string& valueName);

// From now on Windows paths map through `prefix`, whose registry named the game's folder.
void MapFilesThrough(const SearchPrefix& prefix);

// Windows paths map again as when no registry named the game's folder.
void ForgetFoundPrefix();

// Steam's libraries on this computer, each once (see the Steam part of the prefix search).
std::vector<std::string> SteamLibraryFolders();

// $HOME and the XDG data folder ($XDG_DATA_HOME, else ~/.local/share), without trailing slashes; both ""
// when there is no absolute home.
struct UserFolders {
    std::string home;
    std::string dataHome;
};
UserFolders UserFoldersOfProcess();

// A game a launcher recorded itself, whether or not any registry knows it.
enum class RecordKind { HeroicGog, HeroicAddedGame, Lutris, Bottles };

struct LauncherRecord {
    RecordKind kind = RecordKind::HeroicGog;
    std::string name;         // Lutris: the game's name; Bottles: the bottle's; "" otherwise
    std::string systemFolder; // the folder on this computer that would be the game's System
    std::string prefix;       // the game's Wine prefix where the launcher names one, else ""
};

// The records of Heroic's GOG installs and added games, Lutris' games and the programs added to bottles, in
// that order, from the launchers the last prefix search found (none when $WINEPREFIX named the prefix). A
// record that is missing, not well formed or names no absolute folder is passed over; never throws.
std::vector<LauncherRecord> LauncherRecordsLastSearched();

} // namespace platform
