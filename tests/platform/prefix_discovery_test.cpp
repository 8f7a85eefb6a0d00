// Where the game is found on Linux without $WINEPREFIX: homes laid out as each launcher leaves them, built in
// a temporary folder, with registry files that Wine 8 wrote. Each row runs the System folder lookup in a
// child process (a crash or a hang shows up as the row's outcome) and states the prefix chosen, the launcher
// that named it, the System folder the window's tooltip names and the files listed there, and how many
// prefixes each launcher had. Nothing in the home may change.
#include "child_process.h"
#include "game_search/game_search.h"
#include "platform/files.h"
#include "temp_prefix.h"
#include "test_home.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using faults::Outcome;
using test_support::Home;
using test_support::kNewer;
using test_support::kOlder;
using test_support::LutrisGame;
using test_support::NewLibraryFolders;
using test_support::OldLibraryFolders;

// Gives the JSON of one game's settings. The prefix is pasted in unescaped, so it must hold no
// quote or backslash. With type "wine" the rows give the prefix itself, with "proton" the folder
// whose pfx is the prefix.
std::string HeroicGame(const std::string& prefix, const std::string& type) {
    return R"({"ut99": {"autoInstallDxvk": true, "winePrefix": ")" + prefix +
           R"(", "wineVersion": {"bin": "/usr/bin/wine", "name": "Wine Default", "type": ")" + type +
           R"("}}})";
}

// One home and the answer it must give. The rows fill the members by position, so a new member
// belongs at the end with a default, as asNobody has, or every row must change.
struct HomeRow {
    const char* name;
    std::function<void(const Home&)> build;
    // An empty value is not the same as a missing entry: EmptyWinePrefixIsUnset sets WINEPREFIX to
    // "" and expects the launchers to be searched as if it were not set.
    std::map<std::string, std::string> env; // variables set for the lookup, "~" standing for the home
    // Compared as a whole, so a different launcher, folder, file or count fails the row.
    std::string expected;                   // what Describe gives
    bool asNobody = false;                  // look as an ordinary user (the files' permissions count)
};

// GoogleTest finds this by the argument's type and prints the row's name in its messages in place
// of the bytes of the struct.
void PrintTo(const HomeRow& row, std::ostream* out) {
    *out << row.name;
}

// What the lookup found through a prefix's computer key, as the row states it.
std::string Describe(const Home& home) {
    // The search takes its variables from the process it runs in, so the row's env must be in
    // place before this is called. That is why the function is handed to LookInHome and not called
    // by the test itself.
    const game_search::GameFolder game = game_search::FindGame(platform::SearchEnvironment::OfProcess());
    const game_search::SystemFolderOrigin& origin = game.origin;
    std::string text;
    // Only a folder found through this computer's registry key counts as found here. Any other
    // source falls to the else branch and reads as "none", so a row can't pass by finding the game
    // another way.
    if (origin.source == game_search::SystemFolderSource::RegistryThisComputer) {
        // The launcher is looked at only when the prefix did not come from WINEPREFIX; in that
        // case the variable's name takes the launcher's place in the text.
        text =
            (origin.prefixFromWinePrefix ? std::string("WINEPREFIX") : std::string(origin.launcher->name)) +
            " " + home.Tilde(origin.prefix) + " -> " + home.Tilde(origin.hostFolder);
        // The files are listed through game.files and game.systemPath, not through the host folder
        // printed just before, so a row checks that the path the search hands out leads to the
        // files of the folder it names.
        for (const std::string& name : platform::FindFiles(game.files, game.systemPath, "KorboClient*.ini")) {
            text += " " + name;
        }
    } else {
        // A WINEPREFIX that was used but gave no game is named, which tells "looked there and
        // found nothing" apart from "found nothing in the launchers".
        text = origin.winePrefix.empty() ? "none" : "none in " + home.Tilde(origin.winePrefix);
    }
    std::string counts;
    for (const game_search::LauncherPrefixes& launcher : origin.prefixesSearched) {
        // Launchers with no prefix are left out, so a row names only those that had one. The rest
        // keep the order of prefixesSearched, which the expected texts rely on: "Wine 1,
        // PlayOnLinux 1".
        if (launcher.prefixes != 0) {
            counts += (counts.empty() ? "" : ", ") + std::string(launcher.launcher->name) + " " +
                      std::to_string(launcher.prefixes);
        }
    }
    // Without counts there is no semicolon either. The rows that set WINEPREFIX to a folder expect
    // just that, which shows that no launcher's prefixes were counted.
    return counts.empty() ? text : text + "; " + counts;
}

// Must stay above kRows: objects at namespace scope in one file are initialized in the order they
// are written, and Found reads this string while kRows is being built.
const std::string kGameAt = "/drive_c/UnrealTournament/System KorboClient222.ini";

// The found lines of the rows: launcher, prefix, its System folder and the file there.
std::string Found(const std::string& launcher, const std::string& prefix) {
    // Found("Wine", "~/.wine") gives "Wine ~/.wine -> ~/.wine/drive_c/UnrealTournament/System
    // KorboClient222.ini". It fits only where the System folder lies under the prefix as named and
    // holds that one file; rows with a link on the way or another file spell their text out.
    return launcher + " " + prefix + " -> " + prefix + kGameAt;
}

// Each row gives the name, the builder of the home, the variables, the expected text and, if
// needed, asNobody. Paths passed to the Home helpers start at the home without "~", while link
// targets and paths inside files carry it or are expanded.
const HomeRow kRows[] = {
    // ~/.wine, and the variables that choose a prefix.
    {"EmptyHomeFindsNothing", [](const Home&) {}, {}, "none"},
    {"DotWine", [](const Home& h) { h.Prefix(".wine"); }, {}, Found("Wine", "~/.wine") + "; Wine 1"},
    {"DotWineWithoutTheGame", [](const Home& h) { h.Prefix(".wine", false); }, {}, "none; Wine 1"},
    {"WinePrefixWithoutTheGameIsUsedAloneAndTheLaunchersIgnored",
     [](const Home& h) {
         // The prefix in .wine does hold the game, so falling back to the launchers would show in
         // the text. The variable ends in a slash and the expected text does not.
         h.Prefix("chosen", false);
         h.Prefix(".wine");
     },
     {{"WINEPREFIX", "~/chosen/"}},
     "none in ~/chosen"},
    {"WinePrefixWithTheGame",
     [](const Home& h) {
         h.Prefix("chosen");
         // Newer than the chosen prefix, so it would win if WINEPREFIX were only one more
         // candidate.
         h.Prefix(".wine", true, kNewer);
     },
     {{"WINEPREFIX", "~/chosen"}},
     Found("WINEPREFIX", "~/chosen")},
    {"EmptyWinePrefixIsUnset",
     [](const Home& h) { h.Prefix(".wine"); },
     {{"WINEPREFIX", ""}},
     Found("Wine", "~/.wine") + "; Wine 1"},

    // Lutris: a YAML file per game.
    {"LutrisInDataHome",
     [](const Home& h) {
         h.Prefix("Games/unreal-tournament");
         h.File(".local/share/lutris/games/unreal-tournament-1700000000.yml",
                LutrisGame(
                    "  exe: ~/Games/unreal-tournament/drive_c/UnrealTournament/System/UnrealTournament.exe\n"
                    "  prefix: ~/Games/unreal-tournament\n"));
     },
     {},
     Found("Lutris", "~/Games/unreal-tournament") + "; Lutris 1"},
    {"LutrisInOlderConfigHomeWithDollarHome",
     [](const Home& h) {
         h.Prefix("Games/ut");
         h.File(".config/lutris/games/ut.yml", LutrisGame("  prefix: $HOME/Games/ut\n"));
     },
     {},
     Found("Lutris", "~/Games/ut") + "; Lutris 1"},
    {"LutrisFlatpakData",
     [](const Home& h) {
         h.Prefix("Games/ut");
         h.File(".var/app/net.lutris.Lutris/data/lutris/games/ut.yml", LutrisGame("  prefix: ~/Games/ut\n"));
     },
     {},
     Found("Lutris", "~/Games/ut") + "; Lutris 1"},
    {"LutrisFlatpakConfig",
     [](const Home& h) {
         h.Prefix("Games/ut");
         // The only Lutris row whose file ends in .yaml, so both endings are covered.
         h.File(".var/app/net.lutris.Lutris/config/lutris/games/ut.yaml",
                LutrisGame("  prefix: ~/Games/ut\n"));
     },
     {},
     Found("Lutris", "~/Games/ut") + "; Lutris 1"},
    {"LutrisInXdgDataHome",
     [](const Home& h) {
         h.Prefix("Games/ut");
         h.File("xdg-data/lutris/games/ut.yml", LutrisGame("  prefix: ~/Games/ut\n"));
         // This game in the default data home has a newer prefix. If the default were searched
         // beside XDG_DATA_HOME, it would be chosen and the count would be 2.
         h.File(".local/share/lutris/games/other.yml", LutrisGame("  prefix: ~/Games/other\n"));
         h.Prefix("Games/other", true, kNewer);
     },
     {{"XDG_DATA_HOME", "~/xdg-data"}},
     Found("Lutris", "~/Games/ut") + "; Lutris 1"},
    {"LutrisWithoutPrefixWalksUpFromTheProgram",
     [](const Home& h) {
         h.Prefix("Games/ut");
         // No prefix is given, only the program. From .../ut/drive_c/UnrealTournament/System the
         // search has to climb to ~/Games/ut, the folder that holds drive_c.
         h.File(".local/share/lutris/games/ut.yml",
                LutrisGame("  exe: ~/Games/ut/drive_c/UnrealTournament/System/UnrealTournament.exe\n"));
     },
     {},
     Found("Lutris", "~/Games/ut") + "; Lutris 1"},
    {"LutrisWithoutPrefixFindsThePfxBesideTheProgram",
     [](const Home& h) {
         h.Prefix("Games/ut/pfx");
         // Here the program lies outside the prefix: climbing from ~/Games/ut/bin passes no
         // drive_c, and the prefix is the pfx folder in ~/Games/ut.
         h.File(".local/share/lutris/games/ut.yml", LutrisGame("  exe: ~/Games/ut/bin/ut.exe\n"));
     },
     {},
     Found("Lutris", "~/Games/ut/pfx") + "; Lutris 1"},

    // Steam: the roots, their libraries, and Proton's prefix per app.
    {"SteamSecondLibraryNewFormat",
     [](const Home& h) {
         h.Folder(".local/share/Steam/steamapps/compatdata");
         // The list names the Steam root itself as well as the second library. The root must not
         // be gone through twice: "Steam 2" is the prefix of 228980 without the game plus that of
         // 13240.
         h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                NewLibraryFolders({h.Expand("~/.local/share/Steam"), h.Expand("~/mnt/games/SteamLibrary")}));
         h.Prefix(".local/share/Steam/steamapps/compatdata/228980/pfx", false);
         h.Prefix("mnt/games/SteamLibrary/steamapps/compatdata/13240/pfx");
     },
     {},
     Found("Steam", "~/mnt/games/SteamLibrary/steamapps/compatdata/13240/pfx") + "; Steam 2"},
    {"SteamSecondLibraryOldFormat",
     [](const Home& h) {
         // The old list names only the added library, and the root has no compatdata here, hence
         // one prefix.
         h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                OldLibraryFolders({h.Expand("~/SteamLibrary")}));
         h.Prefix("SteamLibrary/steamapps/compatdata/13240/pfx");
     },
     {},
     Found("Steam", "~/SteamLibrary/steamapps/compatdata/13240/pfx") + "; Steam 1"},
    {"SteamNonSteamShortcut",
     [](const Home& h) { h.Prefix(".local/share/Steam/steamapps/compatdata/3228583970/pfx"); },
     {},
     Found("Steam", "~/.local/share/Steam/steamapps/compatdata/3228583970/pfx") + "; Steam 1"},
    {"SteamRootsThroughSymlinksCountOnce",
     [](const Home& h) {
         h.Prefix(".local/share/Steam/steamapps/compatdata/13240/pfx");
         // The same folder is now reachable as .steam/steam, .steam/root and .local/share/Steam,
         // and the library list below names it twice more. It counts once, under the first path
         // tried, .steam/steam.
         h.Link(".steam/steam", "~/.local/share/Steam");
         h.Link(".steam/root", "~/.local/share/Steam");
         h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                NewLibraryFolders({h.Expand("~/.local/share/Steam"), h.Expand("~/.steam/root")}));
     },
     {},
     // Drive C is where its link leads, so the System folder is named by the real path.
     "Steam ~/.steam/steam/steamapps/compatdata/13240/pfx -> "
     "~/.local/share/Steam/steamapps/compatdata/13240/pfx" +
         kGameAt + "; Steam 1"},
    {"SteamFlatpak",
     [](const Home& h) {
         h.Prefix(".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/13240/pfx");
     },
     {},
     Found("Steam", "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/13240/pfx") +
         "; Steam 1"},
    {"SteamSnap",
     [](const Home& h) { h.Prefix("snap/steam/common/.local/share/Steam/steamapps/compatdata/13240/pfx"); },
     {},
     Found("Steam", "~/snap/steam/common/.local/share/Steam/steamapps/compatdata/13240/pfx") + "; Steam 1"},

    // Heroic: a JSON file per game, and its default folder of prefixes.
    {"HeroicWineLayout",
     [](const Home& h) {
         // The spaces in the path must survive the reading of the JSON and the lookup.
         h.Prefix("Wine prefixes/UT GOTY");
         h.File(".config/heroic/GamesConfig/ut99.json",
                HeroicGame(h.Expand("~/Wine prefixes/UT GOTY"), "wine"));
     },
     {},
     Found("Heroic", "~/Wine prefixes/UT GOTY") + "; Heroic 1"},
    {"HeroicProtonLayout",
     [](const Home& h) {
         // The JSON names ~/proton/ut, but the prefix is the pfx folder inside it, and that is the
         // path the text must give.
         h.Prefix("proton/ut/pfx");
         h.File(".config/heroic/GamesConfig/ut99.json", HeroicGame("~/proton/ut", "proton"));
     },
     {},
     Found("Heroic", "~/proton/ut/pfx") + "; Heroic 1"},
    {"HeroicFlatpak",
     [](const Home& h) {
         h.Prefix("hp/ut");
         h.File(".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/ut99.json",
                HeroicGame("~/hp/ut", "wine"));
     },
     {},
     Found("Heroic", "~/hp/ut") + "; Heroic 1"},
    {"HeroicDefaultPrefixesAndTheirPfx",
     [](const Home& h) {
         // There is no JSON at all in this home: both prefixes come from the default folder, one
         // directly in it and one in a pfx below. The one without the game still counts, hence
         // "Heroic 2".
         h.Prefix("Games/Heroic/Prefixes/Other Game", false);
         h.Prefix("Games/Heroic/Prefixes/Unreal Tournament/pfx");
     },
     {},
     Found("Heroic", "~/Games/Heroic/Prefixes/Unreal Tournament/pfx") + "; Heroic 2"},

    // Bottles: every bottle is a prefix.
    {"BottlesNative",
     [](const Home& h) { h.Prefix(".local/share/bottles/bottles/UT"); },
     {},
     Found("Bottles", "~/.local/share/bottles/bottles/UT") + "; Bottles 1"},
    {"BottlesFlatpak",
     [](const Home& h) { h.Prefix(".var/app/com.usebottles.bottles/data/bottles/bottles/UT"); },
     {},
     Found("Bottles", "~/.var/app/com.usebottles.bottles/data/bottles/bottles/UT") + "; Bottles 1"},
    {"BottlesCustomPath",
     [](const Home& h) {
         h.Prefix("Bottles elsewhere/UT");
         h.File(".var/app/com.usebottles.bottles/data/bottles/data.yml",
                "custom_bottles_path: ~/Bottles elsewhere\nstarted: true\n");
     },
     {},
     Found("Bottles", "~/Bottles elsewhere/UT") + "; Bottles 1"},

    // PlayOnLinux and winetricks: folders of prefixes.
    {"PlayOnLinux",
     [](const Home& h) { h.Prefix(".PlayOnLinux/wineprefix/UT"); },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"WinetricksDefault",
     [](const Home& h) { h.Prefix(".local/share/wineprefixes/ut"); },
     {},
     Found("winetricks", "~/.local/share/wineprefixes/ut") + "; winetricks 1"},
    {"WinetricksWinePrefixes",
     [](const Home& h) {
         h.Prefix("tricks/ut");
         // Newer than the one in ~/tricks, so it would win if the default folder were still
         // searched when WINE_PREFIXES is set.
         h.Prefix(".local/share/wineprefixes/other", true, kNewer);
     },
     {{"WINE_PREFIXES", "~/tricks"}},
     Found("winetricks", "~/tricks/ut") + "; winetricks 1"},

    // Several prefixes hold the game.
    {"NewerSystemRegWins",
     [](const Home& h) {
         h.Prefix(".wine", true, kOlder, "KorboClient222.ini");
         // PlayOnLinux comes after Wine in the order, so only the newer system.reg can make it
         // win. The different file names show that the files listed belong to the prefix named.
         h.Prefix(".PlayOnLinux/wineprefix/UT", true, kNewer, "KorboClient300.ini");
     },
     {},
     "PlayOnLinux ~/.PlayOnLinux/wineprefix/UT -> "
     "~/.PlayOnLinux/wineprefix/UT/drive_c/UnrealTournament/System "
     "KorboClient300.ini; Wine 1, PlayOnLinux 1"},
    {"TieGoesByTheOrder",
     [](const Home& h) {
         // Built first but later in the order than Bottles, with the same time on both. If the
         // winner were whichever was made first, the text would name this one.
         h.Prefix(".PlayOnLinux/wineprefix/UT", true, kNewer, "KorboClient300.ini");
         h.Prefix(".local/share/bottles/bottles/UT", true, kNewer);
     },
     {},
     Found("Bottles", "~/.local/share/bottles/bottles/UT") + "; Bottles 1, PlayOnLinux 1"},
    {"NewerPrefixWithoutTheGameDoesNotCount",
     [](const Home& h) {
         h.Prefix(".wine", true, kOlder);
         // The newest prefix but without the game: it is counted, yet the time is compared only
         // among prefixes that hold the game.
         h.Prefix(".local/share/bottles/bottles/New", false, kNewer);
     },
     {},
     Found("Wine", "~/.wine") + "; Wine 1, Bottles 1"},
    {"SamePrefixThroughTwoLaunchersCountsOnce",
     [](const Home& h) {
         h.Prefix(".wine");
         // The link leads to a prefix already counted for Wine, so winetricks gets none and is
         // missing from the counts.
         h.Link(".local/share/wineprefixes/default", "~/.wine");
     },
     {},
     Found("Wine", "~/.wine") + "; Wine 1"},

    // Bad input: skipped, and the search goes on to the prefix in PlayOnLinux.
    {"LutrisFilesEmptyTruncatedNotYamlFolderFifoSocketLinks",
     [](const Home& h) {
         h.File(".local/share/lutris/games/a-empty.yml", "");
         // The quoted text is never closed, so the file ends in the middle of a value.
         h.File(".local/share/lutris/games/b-truncated.yml", "game:\n  prefix: \"/home/ann/Ga");
         h.File(".local/share/lutris/games/c-not-yaml.yml", "{[}: \x01\xff\n\t- - :");
         h.File(".local/share/lutris/games/d-list.yml", "- game\n- prefix\n");
         h.File(".local/share/lutris/games/e-game-is-text.yml", "game: ~/Games/ut\n");
         h.File(".local/share/lutris/games/f-prefix-is-a-map.yml",
                "game:\n  prefix: {a: b}\n  exe: [1, 2]\n");
         h.Folder(".local/share/lutris/games/g-folder.yml");
         // Opening a FIFO to read blocks until something opens it to write, and nothing here does.
         // A search that opened it would hang, so the kind of file has to be settled without
         // waiting.
         h.Fifo(".local/share/lutris/games/h-fifo.yml");
         h.Socket(".local/share/lutris/games/i-socket.yml");
         h.Link(".local/share/lutris/games/j-dangling.yml", "~/nowhere.yml");
         h.Link(".local/share/lutris/games/k-loop.yml", "~/.local/share/lutris/games/k-loop.yml");
         // A relative path would depend on the folder the process happens to run in, so it must
         // not be taken as a prefix.
         h.File(".local/share/lutris/games/l-relative.yml", LutrisGame("  prefix: Games/ut\n"));
         // 100000 brackets opened and then closed: valid nesting, but deep enough to exhaust the
         // stack of a parser that calls itself for each level.
         h.File(".local/share/lutris/games/m-nested.yml",
                std::string(100000, '[') + std::string(100000, ']'));
         // Its prefix line is good and names a folder with the game. What makes it bad is the
         // comment of 2 << 20 = 2097152 characters after it, so the row passes only if the file is
         // skipped for its size.
         h.File(".local/share/lutris/games/n-huge.yml",
                LutrisGame("  prefix: ~/Games/ut\n") + "#" + std::string(std::size_t{2} << 20, 'x') + "\n");
         // Real and with the game, so that accepting one of the files that point here would show
         // up as a Lutris prefix in the text.
         h.Prefix("Games/ut");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"UnreadableLutrisFileAsAnOrdinaryUser",
     [](const Home& h) {
         h.Prefix("Games/ut", true, kNewer);
         h.File(".local/share/lutris/games/ut.yml", LutrisGame("  prefix: ~/Games/ut\n"));
         // Root reads files whatever their permissions say, so this row only means something with
         // asNobody set. The prefix is the newer one and would win if the file could be read.
         h.Unreadable(".local/share/lutris/games/ut.yml");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1",
     true},
    {"UnreadableSystemRegAsAnOrdinaryUser",
     [](const Home& h) {
         h.Prefix(".wine", true, kNewer);
         // Unlike an unreadable Lutris file, which hides its prefix, this leaves the prefix known:
         // it is still counted, as "Wine 1", but gives no game.
         h.Unreadable(".wine/system.reg");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; Wine 1, PlayOnLinux 1",
     true},
    {"SystemRegFifoFolderSocketOrNotARegistry",
     [](const Home& h) {
         h.Folder(".wine");
         // A prefix counts only when system.reg is a regular file. The FIFO here, the folder in a
         // and the socket in b therefore add nothing, and "Bottles 1" is c alone.
         h.Fifo(".wine/system.reg");
         h.Folder(".local/share/bottles/bottles/a/system.reg");
         h.Folder(".local/share/bottles/bottles/b");
         h.Socket(".local/share/bottles/bottles/b/system.reg");
         h.Prefix(".local/share/bottles/bottles/c", true, kNewer);
         // Replaces the registry that Prefix wrote by one with another first line. It is a regular
         // file, so the prefix counts, but its contents are not accepted as a Wine registry.
         h.File(".local/share/bottles/bottles/c/system.reg",
                "REGEDIT4\n\n" + test_support::Wine8SystemReg(true));
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; Bottles 1, PlayOnLinux 1"},
    {"LibraryFoldersFifo",
     [](const Home& h) {
         h.Fifo(".local/share/Steam/steamapps/libraryfolders.vdf");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"LibraryFoldersBrokenOrTruncatedOrNested",
     [](const Home& h) {
         h.Prefix("lib/steamapps/compatdata/13240/pfx");
         // The first 40 characters end before the list is complete. The library in ~/lib exists
         // and holds the game, so taking a path from the broken list would give a Steam prefix.
         h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                NewLibraryFolders({h.Expand("~/lib")}).substr(0, 40));
         // Two braces are opened and one is closed, and "path" has no value.
         h.File(".steam/steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" { \"path\" }");
         h.File(".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf",
                "\"libraryfolders\"" + std::string(5000, '{') + std::string(5000, '}'));
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"LibraryListedAThousandTimesAndOnAnUnmountedDrive",
     [](const Home& h) {
         std::vector<std::string> paths(1000, h.Expand("~/lib"));
         // The folder that does not exist comes first, so the search must get past it to reach
         // ~/lib, whose 1000 entries then count as one library.
         paths.insert(paths.begin(), "/media/unmounted-drive/SteamLibrary");
         h.File(".local/share/Steam/steamapps/libraryfolders.vdf", NewLibraryFolders(paths));
         h.Prefix("lib/steamapps/compatdata/13240/pfx");
     },
     {},
     Found("Steam", "~/lib/steamapps/compatdata/13240/pfx") + "; Steam 1"},
    {"SteamRootsInASymlinkLoop",
     [](const Home& h) {
         // The two links lead to each other and the third to itself, so resolving a root ends in
         // an error and not in a folder.
         h.Link(".steam/steam", "~/.steam/root");
         h.Link(".steam/root", "~/.steam/steam");
         h.Link(".local/share/Steam", "~/.local/share/Steam");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"HeroicFilesBroken",
     [](const Home& h) {
         h.File(".config/heroic/GamesConfig/a.json", "");
         h.File(".config/heroic/GamesConfig/b.json", HeroicGame("~/hp/ut", "wine").substr(0, 30));
         // Valid JSON with the wrong types: a number where the path should be, and a list and a
         // text where a game's object should be.
         h.File(".config/heroic/GamesConfig/c.json", R"({"ut99": {"winePrefix": 42}, "x": [1], "y": "z"})");
         h.File(".config/heroic/GamesConfig/d.json", R"(["winePrefix", "/"])");
         h.File(".config/heroic/GamesConfig/e.json", std::string(100000, '[') + std::string(100000, ']'));
         h.File(".config/heroic/GamesConfig/f.json", R"({"ut": {"winePrefix": "rel/ut"}})");
         h.Fifo(".config/heroic/GamesConfig/g.json");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"BottlesDataYmlBroken",
     [](const Home& h) {
         // A list where a path is expected. ~/b does hold a bottle with the game, so using the
         // list's entry would show up as "Bottles 1".
         h.File(".local/share/bottles/data.yml", "custom_bottles_path: [~/b]\n");
         h.Fifo(".var/app/com.usebottles.bottles/data/bottles/data.yml");
         h.Prefix("b/UT");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
    {"PrefixLinksDanglingOrLooping",
     [](const Home& h) {
         h.Link(".wine", "~/.wine");
         h.Link(".local/share/bottles/bottles/gone", "~/gone");
         // This link leads back to the folder that holds it. It resolves, but to a folder that is
         // no prefix, and a search that went down through links without limit would not end.
         h.Link(".local/share/bottles/bottles/self", "~/.local/share/bottles/bottles");
         h.Prefix(".PlayOnLinux/wineprefix/UT");
     },
     {},
     Found("PlayOnLinux", "~/.PlayOnLinux/wineprefix/UT") + "; PlayOnLinux 1"},
};

// GoogleTest puts this at the end of the test's name, so row names must differ from each other and
// use only letters, digits and underscores.
std::string RowName(const testing::TestParamInfo<HomeRow>& row) {
    return row.param.name;
}

class PrefixDiscovery : public testing::TestWithParam<HomeRow> {};

TEST_P(PrefixDiscovery, FindsThePrefixAndNothingChanges) {
    const HomeRow& row = GetParam();
    std::string changes;
    // The row's builder, its variables and Describe all go to LookInHome, and what Describe
    // returned comes back in the outcome. The differences found in the home arrive separately in
    // changes.
    const Outcome outcome = test_support::LookInHome(row.build, row.env, row.asNobody, Describe, changes);
    // Checked before the comparison, which a skipped outcome could not pass; its text is the
    // reason shown.
    if (outcome.kind == Outcome::Kind::Skipped) {
        GTEST_SKIP() << outcome.text;
    }
    // Compares the kind of outcome along with the text, so a crash or a hang fails here too.
    EXPECT_EQ(outcome, Outcome::Returned(row.expected));
    // Kept apart from the answer: a lookup that finds the right prefix but leaves something
    // altered in the home still fails.
    EXPECT_EQ(changes, "");
}

// Makes one test of each row, for example
// Homes/PrefixDiscovery.FindsThePrefixAndNothingChanges/DotWine, which can be run alone with
// --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Homes, PrefixDiscovery, testing::ValuesIn(kRows), RowName);

} // namespace
