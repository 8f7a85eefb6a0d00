// Where the System folder comes from on Linux when no Wine prefix's computer key names it: the user's key
// and GOG's key in each prefix, Steam's libraries (the files Proton runs), the launchers' records (Heroic,
// Lutris, Bottles), the native game's folders and the installers' default folders in each prefix.
// Each row lays out a home, runs the lookup in a child process (a crash or a hang shows as the row's
// outcome) and states the place the folder came from, the folder on this computer and the client files
// listed there. Nothing in the home may change.
#include "child_process.h"
#include "client_files/client_folder.h"
#include "game_search/game_search.h"
#include "source_names.h"
#include "temp_prefix.h"
#include "test_home.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using faults::Outcome;
using game_search::SystemFolderSource;
using test_support::Home;
using test_support::kNewer;
using test_support::kOlder;

// `relativeTo` goes in as it stands, so callers pass the root key with its backslashes already
// doubled. The header ends in an empty line, and `keys` holds whole sections as Key writes them.
std::string RegistryFile(const char* relativeTo, const std::string& keys) {
    return std::string("WINE REGISTRY Version 2\n;; All keys relative to ") + relativeTo +
           "\n\n#arch=win64\n\n" + keys;
}

// The two strings are treated differently: `path` is copied as it stands and must already have
// doubled backslashes, while `data` is escaped here, so rows give a plain Windows path. C:\UT as
// data ends up as "C:\\UT" in the file. The empty line at the end lets another section follow
// directly.
std::string Key(const std::string& path, const char* value, const std::string& data) {
    return "[" + path + "] 1797412867\n#time=1dd8d3ec8130ccc\n\"" + value + "\"=\"" +
           test_support::EscapeRegString(data) + "\"\n\n";
}

// Four backslashes in the source are two in the registry file, which is how Wine writes one
// separator in a section name. The path starts below the root that the file's header names, so no
// hive name stands in front.
const std::string kInstallKey = "Software\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament";
// A 32-bit installer's key in a 64-bit prefix.
const std::string kGogKey = "Software\\\\Wow6432Node\\\\GOG.com\\\\Games\\\\1207658692";

// The game's own files in `system`, and a client file.
void GameFiles(const Home& h, const std::string& system, const char* clientFile = "KorboClient222.ini") {
    // Core.u alone does not make a folder count as the game: a row further down has Core.u and a
    // client file without the program or its ini, and is skipped. Rows with several installs give
    // them different client file numbers, so the names listed in the result tell which install was
    // found.
    h.File(system + "/Core.u", "core");
    h.File(system + "/UnrealTournament.exe", "MZ");
    h.File(system + "/" + clientFile, "[x]\n");
}

// A prefix without the computer key, whose user.reg names `userFolder` and whose system.reg names
// `gogFolder` in GOG's key ("" for none), with the game's files in drive C's `gameFolder` ("" for none).
void PrefixWithKeys(const Home& h, const std::string& path, const std::string& userFolder,
                    const std::string& gogFolder, const std::string& gameFolder,
                    std::time_t modified = kOlder, const char* clientFile = "KorboClient222.ini") {
    // The false leaves the computer key out, so what is found in this prefix comes from the keys
    // added below or from its folders. This call comes first because the system.reg written below
    // has to replace the one belonging to the prefix.
    h.Prefix(path, false, modified);
    if (!gogFolder.empty()) {
        // The whole file is written again: the same base text without the computer key, followed
        // by GOG's section. GOG's value is called path, whereas the install key's value is called
        // Folder.
        h.File(path + "/system.reg",
               test_support::Wine8SystemReg(false) + "\n" + Key(kGogKey, "path", gogFolder));
        // Writing the file gave it the present time. The rows order prefixes by age, so the wanted
        // time is set again after the last write.
        h.Modified(path + "/system.reg", modified);
    }
    // With no `userFolder`, user.reg is left untouched. Rows rely on that to put a damaged or
    // wrongly typed user.reg in place themselves, before or after this call.
    if (!userFolder.empty()) {
        h.File(path + "/user.reg",
               RegistryFile("\\\\User\\\\S-1-5-21-0-0-0-1000", Key(kInstallKey, "Folder", userFolder)));
    }
    // Leaving `gameFolder` empty while a key names a folder gives a stale key, as an uninstall
    // leaves behind. The keys and the files are independent, so a row must make the two agree when
    // it wants a working install.
    if (!gameFolder.empty()) {
        GameFiles(h, path + "/drive_c/" + gameFolder + "/System", clientFile);
    }
}

// The same key as kInstallKey but below Wow6432Node, where a 32-bit program's machine-wide keys
// land in a 64-bit prefix.
const std::string kComputerKey =
    "Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament";

// A prefix whose computer key holds `folderLine` ("Folder"=... as Wine writes it) and whose System folder
// under drive C's `gameFolder` holds the game ("" for none).
void PrefixWithComputerKey(const Home& h, const std::string& path, const std::string& folderLine,
                           const std::string& gameFolder, std::time_t modified) {
    // Made without a computer key, because the one that h.Prefix would write names a good folder;
    // the row's own `folderLine` takes its place below.
    h.Prefix(path, false, modified);
    // `folderLine` is copied without escaping or checking, so a row can give the value any
    // registry type: a plain string, dword, hex, hex(7) or str(2). Backslashes inside a string
    // must therefore be doubled by the row.
    h.File(path + "/system.reg", test_support::Wine8SystemReg(false) + "\n[" + kComputerKey +
                                     "] 1797412867\n#time=1dd8d3ec8130ccc\n" + folderLine + "\n\n");
    // Set again after the write above, which would otherwise make this prefix the newest whatever
    // the row asked for.
    h.Modified(path + "/system.reg", modified);
    if (!gameFolder.empty()) {
        GameFiles(h, path + "/drive_c/" + gameFolder + "/System");
    }
}

// `installDir` is not escaped. A row that wants a backslash in the name must write it doubled, and
// one that passes ../ or a NUL gets exactly that in the manifest.
std::string Manifest(const std::string& installDir) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"13240\"\n\t\"Universe\"\t\t\"1\"\n\t\"name\"\t\t\"Unreal "
           "Tournament: Game of the Year Edition\"\n\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" +
           installDir + "\"\n}\n";
}

// A Steam library at `library` holding the game's manifest and, under `installDir`, its files.
void SteamGame(const Home& h, const std::string& library,
               const std::string& manifestDir = "Unreal Tournament",
               const char* clientFile = "KorboClient222.ini") {
    // `manifestDir` changes only what the manifest says. The files below always go to
    // steamapps/common/Unreal Tournament, so the two agree only for that name.
    h.File(library + "/steamapps/appmanifest_13240.acf", Manifest(manifestDir));
    GameFiles(h, library + "/steamapps/common/Unreal Tournament/System", clientFile);
}

// The native game's folder is known by UnrealTournament.ini; it needs neither Core.u nor the
// Windows program. A row below has a .utpg/System without this file, and the search passes on to
// the next native folder.
void NativeSettings(const Home& h, const std::string& system, const char* clientFile = "KorboClient222.ini") {
    h.File(system + "/UnrealTournament.ini", "[Engine.Engine]\n");
    h.File(system + "/" + clientFile, "[x]\n");
}

// Heroic's record of GOG installs, one entry per folder.
std::string HeroicInstalled(const std::vector<std::string>& folders) {
    // Built by joining, with a comma in front of every entry except the first: two folders give
    // {...},{...} and no folders give an empty list. The folders are not escaped for JSON, so they
    // must hold no quote or backslash.
    std::string entries;
    for (const std::string& folder : folders) {
        entries += std::string(entries.empty() ? "" : ",") +
                   R"({"platform": "windows", "executable": "", "install_path": ")" + folder +
                   R"(", "appName": "1207658692", "is_dlc": false, "version": "469d"})";
    }
    return R"({"installed": [)" + entries + "]}";
}

// Neither the app name nor the title here is the GOG one, so the game has to be recognised by its
// executable. `executable` is a full path, and the folder expected from it is the one the program
// lies in.
std::string HeroicSideloaded(const std::string& executable) {
    return R"({"games": [{"runner": "sideload", "app_name": "aBcD12", "title": "UT", "install": )"
           R"({"executable": ")" +
           executable + R"(", "platform": "windows"}, "folder_name": "UT"}]})";
}

// The object is keyed by the app name, which is also the name of the file the row puts it in. This
// is how the prefix of an install listed in installed.json is found.
std::string HeroicGamesConfig(const std::string& appName, const std::string& prefix) {
    return R"({")" + appName + R"(": {"winePrefix": ")" + prefix + R"(", "wineVersion": {"type": "wine"}}})";
}

// `programs` follows the colon directly, so it must start with a line break and be indented, as
// BottleProgram returns it; otherwise it would not be read as a map below External_Programs.
std::string BottleYml(const std::string& name, const std::string& programs) {
    return "Name: " + name + "\nArch: win64\nEnvironment: Gaming\nExternal_Programs:" + programs +
           "\nRunner: soda-7.0-9\n";
}

// `path` must hold a slash: `folder` is what stands before the last one, so
// /a/System/UnrealTournament.exe gives /a/System. The entry is indented by two spaces and its
// fields by four, to nest under External_Programs.
std::string BottleProgram(const std::string& path) {
    return "\n  9f1c2d:\n    executable: UnrealTournament.exe\n    folder: " +
           path.substr(0, path.rfind('/')) +
           "\n    id: 9f1c2d\n    name: Unreal Tournament\n    path: " + path;
}

// Closing the connection also rolls back a transaction still open on it, which is what releases
// the lock taken by the row with a running Lutris.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// Lutris' library with one game row, and the connection left open for a row to hold a lock on it.
Db LutrisDb(const Home& h, const std::string& path, const std::string& configPath, const std::string& name,
            const std::string& directory) {
    // SQLite creates the database file but not the folders above it.
    h.Folder(path.substr(0, path.rfind('/')));
    sqlite3* opened = nullptr;
    // SQLite normally hands back a connection even when opening fails, and it has to be closed all
    // the same, so it goes into `db` at once. A failed open shows up in the check of the
    // statements below.
    sqlite3_open(h.Expand("~/" + path).c_str(), &opened);
    Db db(opened);
    // The values are pasted into the SQL, so none of them may hold an apostrophe. `configPath` is
    // the name of the game's yml file without its ending, which ties this row to that file: "ut"
    // belongs to games/ut.yml. `directory` is stored as a full path.
    const std::string sql =
        "CREATE TABLE games (id INTEGER PRIMARY KEY, name TEXT, slug TEXT, runner TEXT, directory TEXT, "
        "installed INTEGER, configpath TEXT);"
        "INSERT INTO games (name, slug, runner, directory, installed, configpath) VALUES ('" +
        name + "', 'unreal-tournament', 'wine', '" + h.Expand(directory) + "', 1, '" + configPath + "');";
    // There is no open transaction, so both statements are committed when this returns and the row
    // can be read by another connection.
    EXPECT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    return db;
}

// A Lutris library held by a row's running Lutris while the lookup runs.
Db& HeldLibrary() {
    // The connection must outlive the row's build function, which has returned by the time the
    // lookup runs, so it is kept in a static. The test empties it after each lookup.
    static Db db;
    return db;
}

// Relative on purpose: the rows join it to the library's directory or to the prefix, and cut it at
// the last slash to get the System folder they expect.
const std::string kRelativeExe = "drive_c/GOG Games/Unreal Tournament GOTY/System/UnrealTournament.exe";

// A prefix that its installer left without keys, holding the game in drive C's `folder`.
void UnpackedInPrefix(const Home& h, const std::string& prefix, const std::string& folder,
                      const char* clientFile = "KorboClient222.ini") {
    // No time is passed, so the prefix gets the default age of h.Prefix. A row that compares ages
    // lays out its newer prefix by hand.
    h.Prefix(prefix, false);
    GameFiles(h, prefix + "/drive_c/" + folder + "/System", clientFile);
}

// What the lookup found: the place (with its prefix or library), the folder on this computer and the
// client files listed there.
std::string Describe(const Home& home) {
    // The environment is read from the process itself, so this must run where the row's variables
    // have been set: LookInHome is given this function to call.
    const game_search::GameFolder game = game_search::FindGame(platform::SearchEnvironment::OfProcess());
    const std::string& system = game.systemPath;
    const game_search::SystemFolderOrigin& origin = game.origin;
    // The text is built in a fixed order: source, prefix, library, record name, arrow and folder,
    // client files, then the notes in brackets. Empty parts are left out, as in "Lutris
    // ~/Games/other 'UT' -> ~/Games/ut/... KorboClient222.ini". Paths are shortened to ~ so that
    // the expected texts do not depend on where the home lies.
    std::string text = SourceName(origin);
    if (!origin.prefix.empty()) {
        text += " " + home.Tilde(origin.prefix);
    }
    if (!origin.library.empty()) {
        text += " " + home.Tilde(origin.library);
    }
    if (!origin.recordName.empty()) {
        text += " '" + origin.recordName + "'";
    }
    // Without a source there must be no path either. A path left over is written into the text,
    // which then no longer equals the "none" that rows expect.
    if (origin.source == SystemFolderSource::None) {
        return system.empty() ? text : text + " but a path " + system;
    }
    // The folder on this computer is printed from the origin, while the names after it are listed
    // through the game's own file access and path. A row passes only when both lead to the same
    // install. A folder without client files ends the text here.
    text += " -> " + home.Tilde(origin.hostFolder);
    for (const std::string& name : client_files::ListClientFiles(game.files, system)) {
        text += " " + name;
    }
    // Keys come in the order in which the lookup reports them, and the rows fix that order. A key
    // of the wrong type has no folder to show; otherwise the folder is printed as a Windows path
    // such as C:\Gone\System.
    for (const game_search::PassedOverKey& key : origin.passedOver) {
        text += " [passed over: " + SourceName(key.key) + " " + home.Tilde(key.prefix) + " " +
                (key.wrongType ? "wrong type" : key.folder) + "]";
    }
    // Further installs named beside the chosen one. The rows expect this note for GOG's key in the
    // same prefix, but not for keys in other prefixes.
    for (const game_search::OtherInstall& other : origin.alsoFound) {
        text += " [also: " + SourceName(other.source) + " " + home.Tilde(other.prefix) + " " +
                other.systemPath + "]";
    }
    return text;
}

// `expected` is compared as a whole, so a row also states that nothing was passed over or found
// besides, unless it says so. `asNobody` comes last with a default, so most rows can leave it out.
struct SearchRow {
    const char* name;
    std::function<void(const Home&)> build;
    std::map<std::string, std::string> env; // variables set for the lookup, "~" standing for the home
    std::string expected;                   // what Describe gives
    bool asNobody = false;                  // look as an ordinary user (the files' permissions count)
};

// GoogleTest finds this by its name and uses it in failure messages; without it a row would be
// printed as raw bytes.
void PrintTo(const SearchRow& row, std::ostream* out) {
    *out << row.name;
}

// Must stay above kRows, which joins these strings into its expected texts: objects in one source
// file are initialised in the order of their definitions.
const std::string kSteamRoot = ".local/share/Steam";
const std::string kSteamSystem = "/steamapps/common/Unreal Tournament/System";

// Together the rows fix this order: computer keys of the prefixes, then the user's and GOG's keys,
// Steam's library, Heroic, Lutris, Bottles, the native game, the installers' default folders, and
// last the prefixes of other Steam games. WINEPREFIX narrows the search to that one prefix. A new
// place needs a row of its own and one against each neighbour in this order.
const SearchRow kRows[] = {
    // Each place alone.
    {"ThisUsersKeyInAPrefix",
     [](const Home& h) { PrefixWithKeys(h, ".wine", "C:\\Games\\UT", "", "Games/UT"); },
     {},
     "user ~/.wine -> ~/.wine/drive_c/Games/UT/System KorboClient222.ini"},
    {"GogsKeyInAPrefix",
     [](const Home& h) {
         PrefixWithKeys(h, ".wine", "", "C:\\GOG Games\\Unreal Tournament GOTY",
                        "GOG Games/Unreal Tournament GOTY");
     },
     {},
     "GOG ~/.wine -> ~/.wine/drive_c/GOG Games/Unreal Tournament GOTY/System KorboClient222.ini"},
    {"SteamsOwnLibraryWithProtonsPrefixHoldingNoKey",
     [](const Home& h) {
         // Proton's prefix exists but has no key, so the result has to come from the manifest in
         // the library. That is why the expected text names the library and no prefix.
         h.Prefix(kSteamRoot + "/steamapps/compatdata/13240/pfx", false);
         SteamGame(h, kSteamRoot);
     },
     {},
     "Steam ~/" + kSteamRoot + " -> ~/" + kSteamRoot + kSteamSystem + " KorboClient222.ini"},
    {"SteamsSecondLibrary",
     [](const Home& h) {
         // The list lies in Steam's own folder and names both libraries, but only the second one
         // holds the game. It is found through this list alone.
         h.File(
             kSteamRoot + "/steamapps/libraryfolders.vdf",
             test_support::NewLibraryFolders({h.Expand("~/" + kSteamRoot), h.Expand("~/mnt/SteamLibrary")}));
         SteamGame(h, "mnt/SteamLibrary");
     },
     {},
     "Steam ~/mnt/SteamLibrary -> ~/mnt/SteamLibrary" + kSteamSystem + " KorboClient222.ini"},
    {"NativeGamesSettingsFolder",
     [](const Home& h) { NativeSettings(h, ".utpg/System"); },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},
    {"NativeGameNamedByItsMenuEntry",
     [](const Home& h) {
         // The program's path is quoted because it holds a space, and %U after it is a placeholder
         // rather than part of the path. The folder expected is the one the program lies in, here
         // System64.
         h.File(".local/share/applications/OldUnreal-UnrealTournament.desktop",
                "[Desktop Entry]\nType=Application\nName=Unreal Tournament\nExec=\"" +
                    h.Expand("~/Games/UT 469/System64/ut-bin-amd64") + "\" %U\n");
         NativeSettings(h, "Games/UT 469/System64");
         // A second install in the default folder, to show that the menu entry is asked first.
         NativeSettings(h, ".local/share/OldUnreal/UnrealTournament/System64", "KorboClient300.ini");
     },
     {},
     "native -> ~/Games/UT 469/System64 KorboClient222.ini"},
    {"NativeGameInItsDefaultFolderUnderXdgDataHome",
     [](const Home& h) { NativeSettings(h, "xdg/OldUnreal/UnrealTournament/System"); },
     {{"XDG_DATA_HOME", "~/xdg"}},
     "native -> ~/xdg/OldUnreal/UnrealTournament/System KorboClient222.ini"},
    {"WinePrefixNamedAloneIsAskedForBothKeys",
     [](const Home& h) {
         // The named prefix has no computer key, so GOG's key in it must be tried as well. Steam
         // and the native game hold installs of their own, numbered 300 and 301, which must not
         // appear.
         PrefixWithKeys(h, "chosen", "", "C:\\GOG", "GOG");
         SteamGame(h, kSteamRoot, "Unreal Tournament", "KorboClient300.ini");
         NativeSettings(h, ".utpg/System", "KorboClient301.ini");
     },
     {{"WINEPREFIX", "~/chosen"}},
     "GOG ~/chosen -> ~/chosen/drive_c/GOG/System KorboClient222.ini"},
    {"WinePrefixNamedWithoutTheGameLeavesSteamAndTheNativeGameAlone",
     [](const Home& h) {
         // The named prefix is empty and two other places hold the game, yet the answer is none: a
         // prefix the player chose is not swapped for something else.
         h.Prefix("chosen", false);
         SteamGame(h, kSteamRoot);
         NativeSettings(h, ".utpg/System");
     },
     {{"WINEPREFIX", "~/chosen"}},
     "none"},
    {"NothingAnywhere", [](const Home& h) { h.Prefix(".wine", false); }, {}, "none"},

    // The launchers' own records, where no key names the game.
    {"HeroicGogInstallWithItsPrefix",
     [](const Home& h) {
         h.File(".config/heroic/gog_store/installed.json",
                HeroicInstalled({h.Expand("~/Games/Heroic/Unreal Tournament GOTY")}));
         // The file is named after the app name in installed.json, and its winePrefix becomes the
         // prefix in the result. The game itself lies outside that prefix.
         h.File(".config/heroic/GamesConfig/1207658692.json",
                HeroicGamesConfig("1207658692", h.Expand("~/Games/Heroic/Prefixes/default/UT")));
         h.Prefix("Games/Heroic/Prefixes/default/UT", false);
         GameFiles(h, "Games/Heroic/Unreal Tournament GOTY/System");
     },
     {},
     "Heroic GOG ~/Games/Heroic/Prefixes/default/UT -> ~/Games/Heroic/Unreal Tournament GOTY/System "
     "KorboClient222.ini"},
    {"HeroicFlatpakGogInstallUnderXdgConfigElsewhere",
     [](const Home& h) {
         // Flatpak's folder is fixed below ~/.var/app, so XDG_CONFIG_HOME pointing elsewhere must
         // not hide it. The first install, ~/Games/Other, is never created, so the search has to
         // go on to the second entry. There is no games config, hence no prefix in the result.
         h.File(".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json",
                HeroicInstalled({h.Expand("~/Games/Other"), h.Expand("~/Games/Heroic/UT")}));
         GameFiles(h, "Games/Heroic/UT/System");
     },
     {{"XDG_CONFIG_HOME", "~/xdg"}},
     "Heroic GOG -> ~/Games/Heroic/UT/System KorboClient222.ini"},
    {"HeroicAddedGame",
     [](const Home& h) {
         h.File(".config/heroic/sideload_apps/library.json",
                HeroicSideloaded(h.Expand("~/Games/UT copy/System/UnrealTournament.exe")));
         GameFiles(h, "Games/UT copy/System");
     },
     {},
     "Heroic added -> ~/Games/UT copy/System KorboClient222.ini"},
    {"LutrisAbsoluteExe",
     [](const Home& h) {
         // The exe starts with ~ and has to be expanded. The row passes no prefix line; the
         // expected one, ~/Games/ut, is the part of the exe's path in front of drive_c.
         h.File(".local/share/lutris/games/unreal-tournament-1700000000.yml",
                test_support::LutrisGame("  exe: ~/Games/ut/drive_c/UT/System/UnrealTournament.exe\n"));
         UnpackedInPrefix(h, "Games/ut", "UT");
     },
     {},
     "Lutris ~/Games/ut 'Unreal Tournament' -> ~/Games/ut/drive_c/UT/System KorboClient222.ini"},
    {"LutrisRelativeExeUnderTheDirectoryOfItsLibrary",
     [](const Home& h) {
         // A relative exe is joined to the directory in Lutris' library, not to the prefix:
         // ~/Games/unreal-tournament plus drive_c/... is where the game lies. The prefix
         // ~/Games/other exists but is empty, and is still the one reported.
         h.File(".local/share/lutris/games/unreal-tournament-1700000000.yml",
                test_support::LutrisGame("  exe: " + kRelativeExe + "\n  prefix: ~/Games/other\n"));
         h.Prefix("Games/other", false);
         // The connection returned is dropped at the end of this statement, so the library is
         // closed and unlocked when the lookup starts. The record name in the result comes from
         // this row and not from the yml file.
         LutrisDb(h, ".local/share/lutris/pga.db", "unreal-tournament-1700000000", "Unreal Tournament GOTY",
                  "~/Games/unreal-tournament");
         UnpackedInPrefix(h, "Games/unreal-tournament", "GOG Games/Unreal Tournament GOTY");
     },
     {},
     "Lutris ~/Games/other 'Unreal Tournament GOTY' -> ~/Games/unreal-tournament/" +
         kRelativeExe.substr(0, kRelativeExe.rfind('/')) + " KorboClient222.ini"},
    {"LutrisRelativeExeUnderItsPrefixWithoutALibrary",
     [](const Home& h) {
         // There is no pga.db here, so the prefix is the only folder the relative exe can be
         // joined to.
         h.File(".local/share/lutris/games/ut.yml",
                test_support::LutrisGame("  exe: " + kRelativeExe + "\n  prefix: ~/Games/ut\n"));
         UnpackedInPrefix(h, "Games/ut", "GOG Games/Unreal Tournament GOTY");
     },
     {},
     "Lutris ~/Games/ut 'Unreal Tournament' -> ~/Games/ut/" +
         kRelativeExe.substr(0, kRelativeExe.rfind('/')) + " KorboClient222.ini"},
    {"LutrisLibraryLockedByARunningLutrisIsReadWithoutWaiting",
     [](const Home& h) {
         // The prefix does not lead to the game; only the directory in the locked library does.
         // The expected folder and the name 'UT' therefore prove that the library was read in
         // spite of the lock.
         h.File(".local/share/lutris/games/ut.yml",
                test_support::LutrisGame("  exe: " + kRelativeExe + "\n  prefix: ~/Games/other\n"));
         HeldLibrary() = LutrisDb(h, ".local/share/lutris/pga.db", "ut", "UT", "~/Games/ut");
         // An exclusive transaction keeps ordinary readers out of the database. A lookup that
         // waited for the lock would not get it, as it is held until the test lets go of the
         // connection afterwards.
         EXPECT_EQ(sqlite3_exec(HeldLibrary().get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         UnpackedInPrefix(h, "Games/ut", "GOG Games/Unreal Tournament GOTY");
     },
     {},
     "Lutris ~/Games/other 'UT' -> ~/Games/ut/" + kRelativeExe.substr(0, kRelativeExe.rfind('/')) +
         " KorboClient222.ini"},
    {"ProgramAddedToABottle",
     [](const Home& h) {
         // The bottle's folder is itself the Wine prefix and is reported as such, while the
         // program added to it lies elsewhere in the home. The quoted name comes from the bottle.
         h.Prefix(".local/share/bottles/bottles/Games", false);
         h.File(".local/share/bottles/bottles/Games/bottle.yml",
                BottleYml("Games", BottleProgram(h.Expand("~/Games/UT/System/UnrealTournament.exe"))));
         GameFiles(h, "Games/UT/System");
     },
     {},
     "Bottles ~/.local/share/bottles/bottles/Games 'Games' -> ~/Games/UT/System KorboClient222.ini"},
    {"CommunityInstallersDefaultFolderInAPrefix",
     [](const Home& h) { UnpackedInPrefix(h, ".wine", "UnrealTournament"); },
     {},
     "default ~/.wine -> ~/.wine/drive_c/UnrealTournament/System KorboClient222.ini"},
    {"GogsDefaultFolderInALutrisPrefix",
     [](const Home& h) {
         // The prefix is known from Lutris' record alone, which names no exe. The folder is
         // written "gog games" on disk: it must match the installer's default name regardless of
         // case, as under Windows, and be reported as it is spelled here.
         h.File(".local/share/lutris/games/ut.yml", test_support::LutrisGame("  prefix: ~/Games/ut\n"));
         UnpackedInPrefix(h, "Games/ut", "gog games/Unreal Tournament GOTY");
     },
     {},
     "default ~/Games/ut -> ~/Games/ut/drive_c/gog games/Unreal Tournament GOTY/System KorboClient222.ini"},
    {"GogGalaxysDefaultFolderInTheNamedPrefix",
     [](const Home& h) {
         // The default folders are also tried in a prefix named by WINEPREFIX, although the
         // launchers' records and Steam are not.
         UnpackedInPrefix(h, "chosen", "Program Files (x86)/GOG Galaxy/Games/Unreal Tournament GOTY");
     },
     {{"WINEPREFIX", "~/chosen"}},
     "default ~/chosen -> ~/chosen/drive_c/Program Files (x86)/GOG Galaxy/Games/Unreal Tournament "
     "GOTY/System "
     "KorboClient222.ini"},
    {"WinePrefixNamedLeavesTheLaunchersRecordsAlone",
     [](const Home& h) {
         h.Prefix("chosen", false);
         h.File(".config/heroic/gog_store/installed.json", HeroicInstalled({h.Expand("~/Games/UT")}));
         GameFiles(h, "Games/UT/System");
     },
     {{"WINEPREFIX", "~/chosen"}},
     "none"},

    // Two places at once: the order.
    {"ComputerKeyWinsOverEveryOtherPlace",
     [](const Home& h) {
         // The true writes the computer key and its game. This prefix is the older one, so its key
         // wins by kind and not by age.
         h.Prefix(".wine", true, kOlder, "KorboClient222.ini");
         PrefixWithKeys(h, "Games/other", "C:\\UT", "", "UT", kNewer, "KorboClient300.ini");
         SteamGame(h, kSteamRoot, "Unreal Tournament", "KorboClient301.ini");
         NativeSettings(h, ".utpg/System", "KorboClient302.ini");
         // Makes ~/Games/other known as a prefix. Without this record the competing user's key in
         // it might never be looked at, and the row would show nothing.
         h.File(".local/share/lutris/games/ut.yml", test_support::LutrisGame("  prefix: ~/Games/other\n"));
     },
     {},
     "computer ~/.wine -> ~/.wine/drive_c/UnrealTournament/System KorboClient222.ini"},
    {"UsersKeyBeforeGogsInOnePrefix",
     [](const Home& h) {
         // The helper places files for one folder only, here C:\UT; the next line fills the folder
         // that GOG's key names. Both keys then work, the user's is taken and GOG's is noted as
         // also found.
         PrefixWithKeys(h, ".wine", "C:\\UT", "C:\\GOG", "UT");
         GameFiles(h, ".wine/drive_c/GOG/System", "KorboClient300.ini");
     },
     {},
     "user ~/.wine -> ~/.wine/drive_c/UT/System KorboClient222.ini [also: GOG ~/.wine C:\\GOG\\System]"},
    {"NewerPrefixFirst",
     [](const Home& h) {
         // The age of the prefix counts before the kind of key: the user's key in the older .wine
         // loses to GOG's key in the newer prefix. The loser is in another prefix, so no also note
         // is expected.
         PrefixWithKeys(h, ".wine", "C:\\UT", "", "UT", kOlder, "KorboClient300.ini");
         PrefixWithKeys(h, ".local/share/wineprefixes/ut", "", "C:\\GOG", "GOG", kNewer);
     },
     {},
     "GOG ~/.local/share/wineprefixes/ut -> ~/.local/share/wineprefixes/ut/drive_c/GOG/System "
     "KorboClient222.ini"},
    {"PrefixKeysBeforeSteam",
     [](const Home& h) {
         // This is the prefix Proton made for the game itself, 13240. A key in it ranks with those
         // of ordinary prefixes, ahead of Steam's library.
         PrefixWithKeys(h, kSteamRoot + "/steamapps/compatdata/13240/pfx", "C:\\UT", "", "UT");
         SteamGame(h, kSteamRoot, "Unreal Tournament", "KorboClient300.ini");
     },
     {},
     "user ~/" + kSteamRoot + "/steamapps/compatdata/13240/pfx -> ~/" + kSteamRoot +
         "/steamapps/compatdata/13240/pfx/drive_c/UT/System KorboClient222.ini"},
    // Steam keeps a prefix for every game ever started. Each of these names an install of its own in its
    // computer key and is newer than everything else: read before Steam's library, one would win.
    {"OtherSteamGamesPrefixesAfterEveryOtherPlace",
     [](const Home& h) {
         // The ids run from 200000 to 200149, so none is the game's own 13240 and none reaches the
         // range of non-Steam shortcuts.
         for (int game = 0; game < 150; ++game) {
             PrefixWithComputerKey(
                 h, kSteamRoot + "/steamapps/compatdata/" + std::to_string(200000 + game) + "/pfx",
                 "\"Folder\"=\"C:\\\\UT\"", "UT", kNewer);
         }
         SteamGame(h, kSteamRoot, "Unreal Tournament", "KorboClient300.ini");
     },
     {},
     "Steam ~/" + kSteamRoot + " -> ~/" + kSteamRoot + kSteamSystem + " KorboClient300.ini"},
    {"OtherSteamGamesPrefixesAfterTheNativeGameAndTheDefaultFolders",
     [](const Home& h) {
         // Newer than .wine and holding a working user's key, yet it loses even to a default
         // folder, the last of the ordinary places.
         PrefixWithKeys(h, kSteamRoot + "/steamapps/compatdata/228980/pfx", "C:\\UT", "", "UT", kNewer);
         UnpackedInPrefix(h, ".wine", "UnrealTournament", "KorboClient300.ini");
     },
     {},
     "default ~/.wine -> ~/.wine/drive_c/UnrealTournament/System KorboClient300.ini"},
    {"GameInstalledByHandInAnotherSteamGamesPrefix",
     [](const Home& h) {
         // With nothing anywhere else, the prefixes of other Steam games are still searched. They
         // come last but are not left out.
         h.Prefix(".wine", false);
         PrefixWithKeys(h, kSteamRoot + "/steamapps/compatdata/228980/pfx", "C:\\UT", "", "UT");
     },
     {},
     "user ~/" + kSteamRoot + "/steamapps/compatdata/228980/pfx -> ~/" + kSteamRoot +
         "/steamapps/compatdata/228980/pfx/drive_c/UT/System KorboClient222.ini"},
    // A non-Steam shortcut's id is 2^31 or above: the game added by hand, in its place among the prefixes.
    {"NonSteamShortcutsPrefixBeforeSteamsLibrary",
     [](const Home& h) {
         // 2147483648 is exactly 2^31, the lowest id of a shortcut. Treated like 228980 above,
         // this prefix would come after Steam's library and the row would list KorboClient300.ini.
         PrefixWithKeys(h, kSteamRoot + "/steamapps/compatdata/2147483648/pfx", "C:\\UT", "", "UT");
         SteamGame(h, kSteamRoot, "Unreal Tournament", "KorboClient300.ini");
     },
     {},
     "user ~/" + kSteamRoot + "/steamapps/compatdata/2147483648/pfx -> ~/" + kSteamRoot +
         "/steamapps/compatdata/2147483648/pfx/drive_c/UT/System KorboClient222.ini"},
    {"SteamBeforeTheNativeGame",
     [](const Home& h) {
         SteamGame(h, kSteamRoot);
         NativeSettings(h, ".utpg/System", "KorboClient300.ini");
     },
     {},
     "Steam ~/" + kSteamRoot + " -> ~/" + kSteamRoot + kSteamSystem + " KorboClient222.ini"},
    {"NativeSettingsFolderBeforeTheInstallFolder",
     [](const Home& h) {
         // Both folders belong to the native game. The settings folder is the one taken, and the
         // install folder is not mentioned in the result.
         NativeSettings(h, ".utpg/System");
         NativeSettings(h, ".local/share/OldUnreal/UnrealTournament/System64", "KorboClient300.ini");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},

    {"SteamBeforeTheLaunchersRecords",
     [](const Home& h) {
         SteamGame(h, kSteamRoot);
         h.File(".config/heroic/gog_store/installed.json", HeroicInstalled({h.Expand("~/Games/UT")}));
         GameFiles(h, "Games/UT/System", "KorboClient300.ini");
     },
     {},
     "Steam ~/" + kSteamRoot + " -> ~/" + kSteamRoot + kSteamSystem + " KorboClient222.ini"},
    {"GogsKeyBeforeHeroicsRecordOfTheSameGame",
     [](const Home& h) {
         // GOG's key and Heroic's record are given different folders here, so the result shows
         // which of the two was used.
         PrefixWithKeys(h, ".wine", "", "C:\\GOG", "GOG");
         h.File(".config/heroic/gog_store/installed.json", HeroicInstalled({h.Expand("~/Games/UT")}));
         GameFiles(h, "Games/UT/System", "KorboClient300.ini");
     },
     {},
     "GOG ~/.wine -> ~/.wine/drive_c/GOG/System KorboClient222.ini"},
    {"HeroicThenLutrisThenBottles",
     [](const Home& h) {
         // All three launchers name a working install, numbered 222, 300 and 301, so the listing
         // shows that Heroic was asked first. That Lutris comes before Bottles is not visible in
         // this result.
         h.File(".config/heroic/sideload_apps/library.json",
                HeroicSideloaded(h.Expand("~/Games/H/System/UnrealTournament.exe")));
         GameFiles(h, "Games/H/System");
         h.File(".local/share/lutris/games/ut.yml",
                test_support::LutrisGame("  exe: ~/Games/L/System/UnrealTournament.exe\n"));
         GameFiles(h, "Games/L/System", "KorboClient300.ini");
         h.Prefix(".local/share/bottles/bottles/B", false);
         h.File(".local/share/bottles/bottles/B/bottle.yml",
                BottleYml("B", BottleProgram(h.Expand("~/Games/B/System/UnrealTournament.exe"))));
         GameFiles(h, "Games/B/System", "KorboClient301.ini");
     },
     {},
     "Heroic added -> ~/Games/H/System KorboClient222.ini"},
    {"LaunchersRecordsBeforeTheNativeGame",
     [](const Home& h) {
         h.Prefix(".local/share/bottles/bottles/B", false);
         h.File(".local/share/bottles/bottles/B/bottle.yml",
                BottleYml("B", BottleProgram(h.Expand("~/Games/B/System/UnrealTournament.exe"))));
         GameFiles(h, "Games/B/System");
         NativeSettings(h, ".utpg/System", "KorboClient300.ini");
     },
     {},
     "Bottles ~/.local/share/bottles/bottles/B 'B' -> ~/Games/B/System KorboClient222.ini"},
    {"NativeGameBeforeTheDefaultFolders",
     [](const Home& h) {
         UnpackedInPrefix(h, ".wine", "UnrealTournament", "KorboClient300.ini");
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},
    {"DefaultFoldersOfTheNewerPrefixFirst",
     [](const Home& h) {
         // The two prefixes use different default folders, so the row also shows that a prefix's
         // age counts before the order of the folder names. The .wine here has the default age and
         // the other is made newer.
         UnpackedInPrefix(h, ".wine", "UnrealTournament", "KorboClient300.ini");
         h.Prefix(".local/share/wineprefixes/ut", false, kNewer);
         GameFiles(h, ".local/share/wineprefixes/ut/drive_c/GOG Games/Unreal Tournament GOTY/System");
     },
     {},
     "default ~/.local/share/wineprefixes/ut -> ~/.local/share/wineprefixes/ut/drive_c/GOG Games/Unreal "
     "Tournament GOTY/System KorboClient222.ini"},

    // Bad input: skipped, and the search goes on to the native game's folder.
    {"KeysNamingFoldersWithoutTheGame",
     [](const Home& h) {
         // Both keys name folders that exist but do not hold the game: one is empty, the other
         // lacks the program and its ini. Such keys are skipped without a note, unlike keys whose
         // folder is missing, which are reported as passed over.
         PrefixWithKeys(h, ".wine", "C:\\Empty", "C:\\Other", "");
         h.Folder(".wine/drive_c/Empty/System");
         h.File(".wine/drive_c/Other/System/Core.u", "core"); // no UnrealTournament.exe or .ini
         h.File(".wine/drive_c/Other/System/KorboClient300.ini", "[x]\n");
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},
    // Keys left behind by an uninstall, or holding no text, do not hide an install elsewhere.
    {"StaleComputerKeyOfTheNewestPrefixIsPassedOver",
     [](const Home& h) {
         // The raw string is the line exactly as it stands in the file, where C:\\Gone means
         // C:\Gone. That folder is never created, so the next computer key is taken although its
         // prefix is older, and the stale one is noted.
         PrefixWithComputerKey(h, ".wine", R"("Folder"="C:\\Gone")", "", kNewer);
         h.Prefix(".local/share/wineprefixes/ut", true, kOlder);
     },
     {},
     "computer ~/.local/share/wineprefixes/ut -> "
     "~/.local/share/wineprefixes/ut/drive_c/UnrealTournament/System "
     "KorboClient222.ini [passed over: computer ~/.wine C:\\Gone\\System]"},
    {"StaleComputerKeyPassedOverForTheUsersKeyOfAnOlderPrefix",
     [](const Home& h) {
         // No other computer key exists, so the search falls through to the user's key of an older
         // prefix. The note about the stale key is kept even though another kind of key supplied
         // the result.
         PrefixWithComputerKey(h, ".wine", R"("Folder"="C:\\Gone")", "", kNewer);
         PrefixWithKeys(h, "Games/ut", "C:\\UT", "", "UT", kOlder);
         h.File(".local/share/lutris/games/ut.yml", test_support::LutrisGame("  prefix: ~/Games/ut\n"));
     },
     {},
     "user ~/Games/ut -> ~/Games/ut/drive_c/UT/System KorboClient222.ini [passed over: computer ~/.wine "
     "C:\\Gone\\System]"},
    {"StaleComputerKeyIsShownWhenNoPlaceHoldsTheGame",
     [](const Home& h) { PrefixWithComputerKey(h, ".wine", R"("Folder"="C:\\Gone")", "", kOlder); },
     {},
     "computer ~/.wine -> ~/.wine/drive_c/Gone/System [passed over: computer ~/.wine C:\\Gone\\System]"},
    {"ComputerKeyNamingAFolderWithoutTheGameIsStillTaken",
     [](const Home& h) {
         // The folder exists without any game in it, and the computer key is still taken, before
         // the complete install in the other prefix. For this key only a missing folder or a wrong
         // type leads on; the user's and GOG's keys must also find the game.
         PrefixWithComputerKey(h, ".wine", R"("Folder"="C:\\Empty")", "", kNewer);
         h.Folder(".wine/drive_c/Empty/System");
         h.Prefix(".local/share/wineprefixes/ut", true, kOlder);
     },
     {},
     "computer ~/.wine -> ~/.wine/drive_c/Empty/System"},
    {"ComputerKeyOfTheWrongTypeInOnePrefixIsPassedOver",
     [](const Home& h) {
         // A number where a folder is expected. With several prefixes to choose from this is
         // passed over and noted; in a prefix named by WINEPREFIX it raises, as the last test
         // shows.
         PrefixWithComputerKey(h, ".wine", R"("Folder"=dword:00000005)", "", kNewer);
         h.Prefix(".local/share/wineprefixes/ut", true, kOlder);
     },
     {},
     "computer ~/.local/share/wineprefixes/ut -> "
     "~/.local/share/wineprefixes/ut/drive_c/UnrealTournament/System "
     "KorboClient222.ini [passed over: computer ~/.wine wrong type]"},
    {"ComputerKeyOfTheWrongTypeBinaryOrMultiStringPassedOver",
     [](const Home& h) {
         // In a registry file hex: marks a binary value and hex(7): a list of strings. Neither is
         // a plain string, so both are passed over by their type, whatever the bytes hold.
         PrefixWithComputerKey(h, ".wine", R"("Folder"=hex:43,3a,5c)", "", kNewer);
         PrefixWithComputerKey(h, "Games/a", R"("Folder"=hex(7):43,00,3a,00,00,00,00,00)", "", kNewer);
         // Lutris' record is what makes ~/Games/a known as a prefix, so that its key is read and
         // noted too.
         h.File(".local/share/lutris/games/a.yml", test_support::LutrisGame("  prefix: ~/Games/a\n"));
         h.Prefix(".local/share/wineprefixes/ut", true, kOlder);
     },
     {},
     "computer ~/.local/share/wineprefixes/ut -> "
     "~/.local/share/wineprefixes/ut/drive_c/UnrealTournament/System "
     "KorboClient222.ini [passed over: computer ~/.wine wrong type] [passed over: computer ~/Games/a wrong "
     "type]"},
    {"ComputerKeyAsAnExpandStringIsTakenUnexpanded",
     [](const Home& h) { PrefixWithComputerKey(h, ".wine", R"("Folder"=str(2):"C:\\UT")", "UT", kNewer); },
     {},
     "computer ~/.wine -> ~/.wine/drive_c/UT/System KorboClient222.ini"},
    {"UsersAndGogsKeysOfTheWrongTypeOrNamingMissingFoldersArePassedOver",
     [](const Home& h) {
         // Neither folder is created, so both keys are stale. They appear as two notes, the user's
         // before GOG's, which is the order in which the keys are read.
         PrefixWithKeys(h, ".wine", "C:\\Gone", "C:\\Missing", "", kNewer);
         // Written before PrefixWithKeys is called for the same prefix: that call gets no user
         // folder, so it leaves this user.reg in place and adds only GOG's key.
         h.File(".local/share/wineprefixes/ut/user.reg",
                RegistryFile("\\\\User\\\\S-1-5-21-0-0-0-1000",
                             "[" + kInstallKey + "] 1797412867\n\"Folder\"=dword:00000001\n\n"));
         PrefixWithKeys(h, ".local/share/wineprefixes/ut", "", "C:\\GOG", "GOG", kOlder);
     },
     {},
     "GOG ~/.local/share/wineprefixes/ut -> ~/.local/share/wineprefixes/ut/drive_c/GOG/System "
     "KorboClient222.ini "
     "[passed over: user ~/.wine C:\\Gone\\System] [passed over: GOG ~/.wine C:\\Missing\\System] "
     "[passed over: user ~/.local/share/wineprefixes/ut wrong type]"},
    {"OtherInstallNamedInTheSameRegistryFile",
     [](const Home& h) {
         h.Prefix(".wine", true, kOlder);
         // Replaces the file just made by one with the computer key and GOG's key together. The
         // time is not set again, since there is no second prefix to compare it with.
         h.File(".wine/system.reg",
                test_support::Wine8SystemReg(true) + "\n" + Key(kGogKey, "path", "C:\\GOG"));
         GameFiles(h, ".wine/drive_c/GOG/System", "KorboClient300.ini");
     },
     {},
     "computer ~/.wine -> ~/.wine/drive_c/UnrealTournament/System KorboClient222.ini [also: GOG ~/.wine "
     "C:\\GOG\\System]"},
    {"UserRegFifoFolderOrDamaged",
     [](const Home& h) {
         h.Prefix(".wine", false);
         // Opening a fifo that nobody writes to blocks, so a lookup that opened it like a plain
         // file would hang, and the child process would show that as the outcome.
         h.Fifo(".wine/user.reg");
         // With all three folders empty this is just a bare prefix; its user.reg is then made a
         // folder, which can be opened but not read as a file.
         PrefixWithKeys(h, ".local/share/wineprefixes/a", "", "", "");
         h.Folder(".local/share/wineprefixes/a/user.reg");
         PrefixWithKeys(h, ".local/share/wineprefixes/b", "", "", "UT");
         // The file breaks off inside the section name, before the closing bracket. The game does
         // lie in this prefix's C:\UT, but that is no default folder, so nothing else can find it.
         h.File(
             ".local/share/wineprefixes/b/user.reg",
             "WINE REGISTRY Version 2\n[Software\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament");
         PrefixWithKeys(h, ".local/share/wineprefixes/c", "", "", "UT");
         // This file is well formed and only its value has the wrong type, so it is the one of the
         // four that leaves a note.
         h.File(".local/share/wineprefixes/c/user.reg",
                RegistryFile("\\\\User", "[" + kInstallKey + "] 1\n\"Folder\"=dword:00000001\n"));
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini [passed over: user ~/.local/share/wineprefixes/c wrong "
     "type]"},
    {"UnreadableUserRegAsAnOrdinaryUser",
     [](const Home& h) {
         // The key and its game are good; only the permission on user.reg stands in the way. Root
         // would read the file regardless, so the lookup has to run as an ordinary user, and the
         // row ends in true.
         PrefixWithKeys(h, ".wine", "C:\\UT", "", "UT", kOlder, "KorboClient300.ini");
         h.Unreadable(".wine/user.reg");
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini",
     true},
    {"SteamManifestsDamagedOrLeadingElsewhere",
     [](const Home& h) {
         // Nine libraries, each broken in its own way. Of these, lib/unmounted is never created,
         // as with a drive that is not plugged in. One bad library must not stop the search from
         // reaching the next, nor the native game after them.
         h.File(kSteamRoot + "/steamapps/libraryfolders.vdf",
                test_support::NewLibraryFolders(
                    {h.Expand("~/lib/broken"), h.Expand("~/lib/up"), h.Expand("~/lib/slash"),
                     h.Expand("~/lib/backslash"), h.Expand("~/lib/nul"), h.Expand("~/lib/fifo"),
                     h.Expand("~/lib/unmounted"), h.Expand("~/lib/loop"), h.Expand("~/lib/empty")}));
         // Where each name that leads elsewhere would lead: a game is there.
         GameFiles(h, "lib/up/Unreal Tournament/System", "KorboClient300.ini");
         // Where the name in the slash manifest leads from lib/slash/steamapps/common: x/.. stays
         // in common, and the two further steps up end in lib/slash.
         GameFiles(h, "lib/slash/Unreal Tournament/System", "KorboClient301.ini");
         // On Linux a backslash is an ordinary character, so this is one folder with a strange
         // name. It would be found if the name from the manifest were used as it is.
         GameFiles(h, "lib/backslash/steamapps/common/..\\..\\Unreal Tournament/System",
                   "KorboClient302.ini");
         // The text ends inside the quoted value, with neither the quote nor the brace closed.
         h.File("lib/broken/steamapps/appmanifest_13240.acf",
                "\"AppState\"\n{\n\t\"installdir\"\t\t\"Unreal");
         h.File("lib/up/steamapps/appmanifest_13240.acf", Manifest("../../Unreal Tournament"));
         h.File("lib/slash/steamapps/appmanifest_13240.acf", Manifest("x/../../../Unreal Tournament"));
         // The manifest holds doubled backslashes, which stand for single ones, so the name read
         // from it is the folder made above.
         h.File("lib/backslash/steamapps/appmanifest_13240.acf", Manifest("..\\\\..\\\\Unreal Tournament"));
         // The length is given because a plain literal would end at the NUL: 17 characters of the
         // name, the NUL and the x make 19. Cut off at the NUL, the name would match the folder
         // filled by the next line, and that install must not be taken.
         h.File("lib/nul/steamapps/appmanifest_13240.acf", Manifest(std::string("Unreal Tournament\0x", 19)));
         GameFiles(h, "lib/nul/steamapps/common/Unreal Tournament/System", "KorboClient303.ini");
         h.Fifo("lib/fifo/steamapps/appmanifest_13240.acf");
         // A link to itself cannot be resolved, so any access below it fails with an error instead
         // of simply finding nothing.
         h.Link("lib/loop", "~/lib/loop");
         // The manifest of this library is in order and its folder exists, but there are no game
         // files in it.
         h.Folder("lib/empty/steamapps/common/Unreal Tournament/System");
         h.File("lib/empty/steamapps/appmanifest_13240.acf", Manifest("Unreal Tournament"));
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},
    {"LibraryListAndDesktopEntryDamaged",
     [](const Home& h) {
         // With the list unreadable, the library made next is unknown, so its complete install
         // must not turn up in the result.
         h.Fifo(kSteamRoot + "/steamapps/libraryfolders.vdf");
         SteamGame(h, "mnt/SteamLibrary");
         // The command has no folder in front, so it does not tell where the game lies. The
         // install below ~/ut-bin-amd64 would be found only if the bare name were taken as a path
         // in the home.
         h.File(".local/share/applications/OldUnreal-UnrealTournament.desktop",
                "[Desktop Entry]\nExec=ut-bin-amd64\n");
         NativeSettings(h, "ut-bin-amd64/System64", "KorboClient300.ini");
         h.Folder(".utpg/System"); // the settings folder without the game's settings
         NativeSettings(h, ".local/share/OldUnreal/UnrealTournament/System");
     },
     {},
     "native -> ~/.local/share/OldUnreal/UnrealTournament/System KorboClient222.ini"},
    {"LaunchersRecordsInPlaceOfFilesOrDamaged",
     [](const Home& h) {
         h.Fifo(".config/heroic/gog_store/installed.json");
         h.Folder(".config/heroic/sideload_apps/library.json");
         // A valid record beyond the size any launcher writes, naming a game that is there.
         h.File(".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json",
                HeroicInstalled({h.Expand("~/Games/UT")}) + std::string(std::size_t{1} << 20, ' '));
         // The install that the oversized record names. The record is padded with 1 MiB of spaces,
         // which JSON allows after the value, so its size is the only reason to refuse it.
         GameFiles(h, "Games/UT/System", "KorboClient300.ini");
         // A relative exe without a prefix, next to a library that cannot be read, leaves no
         // folder to join it to.
         h.File(".local/share/lutris/games/ut.yml",
                test_support::LutrisGame("  exe: " + kRelativeExe + "\n"));
         h.File(".local/share/lutris/pga.db", "SQLite format 3\0 but nothing after");
         h.Prefix(".local/share/bottles/bottles/B", false);
         // The bracket and the brace are never closed, so the YAML parser reports an error, which
         // must not end the lookup.
         h.File(".local/share/bottles/bottles/B/bottle.yml", "Name: B\nExternal_Programs:\n  x: {path: [");
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},
    {"LutrisExeEmptyAFolderOrAnotherGame",
     [](const Home& h) {
         h.File(".local/share/lutris/games/a.yml", test_support::LutrisGame("  exe: ''\n  prefix: ~/a\n"));
         h.File(".local/share/lutris/games/b.yml",
                test_support::LutrisGame("  exe: ~/Games/folder\n  prefix: ~/b\n"));
         // A folder that bears the program's name, inside the folder that exe points to. Neither
         // may be taken for the program itself.
         h.Folder("Games/folder/UnrealTournament.exe");
         h.File(".local/share/lutris/games/c.yml",
                test_support::LutrisGame("  exe: drive_c/Other/System/Other.exe\n  prefix: ~/c\n"));
         // A real program with a client file beside it, but of another name: client files alone do
         // not make a folder the game's. The library's directory for it, ~/nowhere, does not exist
         // either.
         h.File("c/drive_c/Other/System/Other.exe", "MZ");
         h.File("c/drive_c/Other/System/KorboClient300.ini", "[x]\n");
         LutrisDb(h, ".local/share/lutris/pga.db", "c", "Other", "~/nowhere");
         NativeSettings(h, ".utpg/System");
     },
     {},
     "native -> ~/.utpg/System KorboClient222.ini"},
    {"DefaultFolderADanglingLinkOrUnreadable",
     [](const Home& h) {
         h.Prefix(".wine", false);
         // The link's target is never created, so the first default folder is there by name but
         // leads nowhere.
         h.Link(".wine/drive_c/UnrealTournament", "~/gone");
         GameFiles(h, ".wine/drive_c/GOG Games/Unreal Tournament GOTY/System", "KorboClient300.ini");
         // The file is closed off before its folder, because afterwards an ordinary user could no
         // longer reach it. The game is complete here, so none is the right answer only for a user
         // bound by permissions.
         h.Unreadable(".wine/drive_c/GOG Games/Unreal Tournament GOTY/System/Core.u");
         h.Unreadable(".wine/drive_c/GOG Games/Unreal Tournament GOTY/System");
     },
     {},
     "none",
     true},
};

// GoogleTest allows letters, digits and underscores in these names and requires them to be unique,
// so that holds for the names in kRows.
std::string RowName(const testing::TestParamInfo<SearchRow>& row) {
    return row.param.name;
}

class SystemFolderSearch : public testing::TestWithParam<SearchRow> {};

TEST_P(SystemFolderSearch, FindsTheFirstPlaceHoldingTheGameAndChangesNothing) {
    const SearchRow& row = GetParam();
    std::string changes;
    // `changes` is filled in by the call and stays empty when the home is as the row's build left
    // it.
    const Outcome outcome = test_support::LookInHome(row.build, row.env, row.asNobody, Describe, changes);
    // Lets go of the lock before anything can leave the test, including the skip below. The static
    // would otherwise carry the connection into the next row.
    HeldLibrary().reset();
    if (outcome.kind == Outcome::Kind::Skipped) {
        GTEST_SKIP() << outcome.text;
    }
    // Kind and text are compared together, so a crash, a hang or an exception in the lookup fails
    // the row just as a wrong folder does.
    EXPECT_EQ(outcome, Outcome::Returned(row.expected));
    EXPECT_EQ(changes, "");
}

INSTANTIATE_TEST_SUITE_P(Homes, SystemFolderSearch, testing::ValuesIn(kRows), RowName);

// The one prefix the player named has no other place to fall back on: its computer key of the wrong type
// ends the program, as on Windows.
TEST(SystemFolderSearchError, ComputerKeyOfTheWrongTypeInTheNamedPrefixRaises) {
    std::string changes;
    const Outcome outcome = test_support::LookInHome(
        [](const Home& h) {
            // The named prefix is the newer one and .wine holds a good computer key. Without
            // WINEPREFIX that key would be taken, as a row above shows; with it, the error must
            // come through instead.
            PrefixWithComputerKey(h, "chosen", R"("Folder"=dword:00000005)", "", kNewer);
            h.Prefix(".wine", true, kOlder);
        },
        {{"WINEPREFIX", "~/chosen"}}, false, Describe, changes);
    EXPECT_EQ(outcome, Outcome::Threw("ERegistryException", "Invalid data type for 'Folder'"));
    EXPECT_EQ(changes, "");
}

} // namespace
