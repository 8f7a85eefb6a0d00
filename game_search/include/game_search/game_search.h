#pragma once

#include "game_search/launcher.h"
#include "platform/files.h"
#include "platform/place_watch.h"
#include "platform/search_environment.h"

#include <cstddef>
#include <string>
#include <vector>

// The search for the game's System folder. It runs once, when the window is made, and its answer is a value
// that every command acts through for the whole run: the folder shown is the folder used.
namespace game_search {

// The places in the order they are asked. The program's own folder comes first, so that a player with
// two installs chooses one by starting the program from it; then the computer's registry key.
enum class SystemFolderSource {
    None,                 // no place holds the game
    ProgramFolder,        // the folder this program runs from, or the one above it
    RegistryThisComputer, // the game's key under HKEY_LOCAL_MACHINE
    RegistryThisUser,     // the same key under HKEY_CURRENT_USER
    Gog,                  // GOG's key for the game
    SteamLibrary,         // a Steam library holding the game's app manifest
    LauncherRecord,       // Linux: a launcher's own record of the game (which launcher: the origin's)
    LinuxGame,            // Linux: the native game's own folders
    DefaultFolder,        // an installer's default folder (in each Wine prefix on Linux)
};

// A registry value that named no folder to take: the folder is missing, or the value is no string.
struct PassedOverKey {
    SystemFolderSource key = SystemFolderSource::RegistryThisComputer; // one of the three registry places
    std::string prefix; // Linux: the Wine prefix whose registry holds it
    std::string folder; // the System folder it named; "" for a value of the wrong type
    bool wrongType = false;
};

// Another install found on the way, for the player to know that there is a choice.
struct OtherInstall {
    SystemFolderSource source = SystemFolderSource::None;
    std::string systemPath;
    std::string prefix; // Linux: the Wine prefix whose registry named it
};

// Linux: how many prefixes of a launcher's were searched.
struct LauncherPrefixes {
    const Launcher* launcher = nullptr;
    std::size_t prefixes = 0;
};

// Where the System folder was found, or everywhere the search looked: for the player to see, never to
// choose a folder by.
struct SystemFolderOrigin {
    SystemFolderSource source = SystemFolderSource::None;
    std::string hostFolder; // Linux: the folder on this computer; "" when the prefix has no drive for it
    std::string library;    // the Steam library it is in
    std::string prefix;     // Linux: the Wine prefix whose registry named it, or where the launcher runs it
    // Linux: the launcher that named that prefix, or whose record it is; none for $WINEPREFIX and Windows.
    const Launcher* launcher = nullptr;
    bool prefixFromWinePrefix = false;         // Linux: $WINEPREFIX named that prefix
    RecordForm recordForm = RecordForm::Named; // LauncherRecord: how the record names the game
    std::string recordName;                    // LauncherRecord: the game's name, or its prefix's

    // What was searched, also when nothing was found.
    std::string winePrefix;                         // Linux: the one prefix $WINEPREFIX names, else ""
    std::vector<LauncherPrefixes> prefixesSearched; // Linux without $WINEPREFIX
    std::size_t steamLibraries = 0;
    std::size_t launcherRecords = 0;         // Linux: the launchers' records of games looked at
    std::vector<std::string> programFolders; // Windows: the program's folder, looked in for the game
    std::vector<std::string> nativeFolders;  // Linux: the native game's folders looked in
    std::vector<std::string> defaultFolders; // Windows: the installers' default folders looked in

    std::vector<PassedOverKey> passedOver; // registry values passed over, in the order asked
    // Places on storage that did not answer in time (a sleeping network share, an automount whose server is
    // gone), passed over as missing; the window never waits for them.
    std::vector<std::string> late;
    std::vector<OtherInstall> alsoFound; // other installs that cost nothing more to find
};

// The answer of one search.
struct GameFolder {
    std::string systemPath;    // the System folder; "" when no place holds the game
    platform::FileSpace files; // how systemPath, and the paths built on it, reach files
    SystemFolderOrigin origin;
};

// Searches every place in order, each looked at through `watch` (none: every place answers at once); the
// first that holds the game wins. A computer key that names a folder
// that exists is taken even without the game's files; one that names a missing folder is shown only when
// no other place holds the game. Throws platform::ERegistryException where the computer key is the one
// place of its kind (Windows, or the one prefix that $WINEPREFIX names) and holds no string.
GameFolder FindGame(const platform::SearchEnvironment& env, platform::PlaceWatch* watch = nullptr);

// The game's installation folder as the computer's registry key holds it, or "" when the key or the value
// "Folder" is missing: the one read of the key alone. Throws platform::ERegistryException for a value that is
// not a string.
std::string ReadUTFolder();

// `folder` + "\System", or "" for an empty folder: how a System path is made of the installation folder. A
// trailing backslash in the folder is kept as it is (C:\UT\ gives C:\UT\\System).
std::string SystemPathOf(const std::string& folder);

} // namespace game_search
