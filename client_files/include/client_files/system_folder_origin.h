#pragma once

#include "platform/registry_origin.h"

#include <cstddef>
#include <string>
#include <vector>

// Where the last GetSystemPath found the System folder, or everywhere it looked when no place held the
// game: for the player to see, never to choose a folder by.
namespace client_files {

// The places in the order they are asked; the computer's registry key comes first and wins.
enum class SystemFolderSource {
    None,                 // no place holds the game
    RegistryThisComputer, // the game's key under HKEY_LOCAL_MACHINE
    RegistryThisUser,     // the same key under HKEY_CURRENT_USER
    Gog,                  // GOG's key for the game
    SteamLibrary,         // a Steam library holding the game's app manifest
    ProgramFolder,        // Windows: the folder this program runs from
    HeroicGog,            // Linux: Heroic's record of a GOG install
    HeroicAddedGame,      // Linux: Heroic's record of a game added by hand
    Lutris,               // Linux: a Lutris game's program
    Bottles,              // Linux: a program added to a bottle
    LinuxGame,            // Linux: the native game's own folders
    DefaultFolder,        // an installer's default folder (in each Wine prefix on Linux)
};

struct SystemFolderOrigin {
    SystemFolderSource source = SystemFolderSource::None;
    std::string systemPath; // as GetSystemPath gave it
    std::string hostFolder; // Linux: the folder on this computer; "" when the prefix has no drive for it
    std::string library;    // the Steam library it is in
    std::string prefix;     // Linux: the Wine prefix whose registry named it
    std::string launcher;   // Linux: the launcher that named that prefix, or "WINEPREFIX"
    std::string game;       // Lutris: the game's name; Bottles: the bottle's

    // What was searched, also when nothing was found.
    std::string winePrefix; // Linux: the one prefix $WINEPREFIX names, else ""
    std::vector<platform::LauncherPrefixes> prefixesSearched; // Linux without $WINEPREFIX
    std::size_t steamLibraries = 0;
    std::size_t launcherRecords = 0;         // Linux: the launchers' records of games looked at
    std::vector<std::string> folders;        // the program's folder (Windows), the native game's (Linux)
    std::vector<std::string> defaultFolders; // Windows: the installers' default folders looked in
};

// The place the last GetSystemPath took its answer from; reads nothing again but the folder's mapping.
SystemFolderOrigin LastSystemFolderOrigin();

} // namespace client_files
