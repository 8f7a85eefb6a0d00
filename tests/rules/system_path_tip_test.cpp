// The System Path panel's tooltip for each place the folder can come from, and for a search that found
// nothing: through a launcher's prefix or WINEPREFIX, on no drive of its prefix, Steam's files, a launcher's
// record, the native game, an installer's default folder; where the program looked and how to choose a
// prefix.
#include "main_window/rules/SystemPathTip.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using game_search::SystemFolderOrigin;
using game_search::SystemFolderSource;
using platform::Launcher;

struct TipRow {
    const char* name;
    SystemFolderOrigin origin;
    std::string expected;
};

void PrintTo(const TipRow& row, std::ostream* out) {
    *out << row.name;
}

std::string RowName(const testing::TestParamInfo<TipRow>& row) {
    return row.param.name;
}

const std::vector<platform::LauncherPrefixes> kSearched = {
    {Launcher::Wine, 1},    {Launcher::Lutris, 2},      {Launcher::Steam, 0},     {Launcher::Heroic, 0},
    {Launcher::Bottles, 0}, {Launcher::PlayOnLinux, 0}, {Launcher::Winetricks, 0}};

// The launcher by the name a player knows, or the prefix named by WINEPREFIX.
void SetLauncher(SystemFolderOrigin& origin, const std::string& launcher) {
    origin.prefixFromWinePrefix = launcher == "WINEPREFIX";
    for (std::size_t i = 0; i < platform::kLauncherCount; ++i) {
        if (platform::LauncherName(static_cast<Launcher>(i)) == launcher) {
            origin.launcher = static_cast<Launcher>(i);
        }
    }
}

SystemFolderOrigin Found(SystemFolderSource source, std::string host, std::string prefix = {},
                         std::string launcher = {}, std::string library = {}) {
    SystemFolderOrigin origin;
    origin.source = source;
    origin.hostFolder = std::move(host);
    origin.prefix = std::move(prefix);
    SetLauncher(origin, launcher);
    origin.library = std::move(library);
    return origin;
}

SystemFolderOrigin Recorded(SystemFolderSource source, std::string host, std::string game, std::string prefix,
                            std::string launcher) {
    SystemFolderOrigin origin = Found(source, std::move(host), std::move(prefix), std::move(launcher));
    origin.game = std::move(game);
    return origin;
}

SystemFolderOrigin NotFound(std::string winePrefix, std::vector<std::string> folders) {
    SystemFolderOrigin origin;
    origin.winePrefix = std::move(winePrefix);
    origin.prefixesSearched =
        origin.winePrefix.empty() ? kSearched : std::vector<platform::LauncherPrefixes>{};
    origin.steamLibraries = 2;
    origin.launcherRecords = 3;
    origin.folders = std::move(folders);
    return origin;
}

const TipRow kRows[] = {
    {"FoundThroughALauncher",
     Found(SystemFolderSource::RegistryThisComputer,
           "/home/ann/Games/unreal-tournament/drive_c/UnrealTournament/System",
           "/home/ann/Games/unreal-tournament", "Lutris"),
     "System folder on this computer: /home/ann/Games/unreal-tournament/drive_c/UnrealTournament/System\n"
     "Found in: registry, this computer, of the Wine prefix /home/ann/Games/unreal-tournament (Lutris)"},
    {"FoundInTheNamedPrefixForThisUser",
     Found(SystemFolderSource::RegistryThisUser, "/srv/ut/drive_c/UT/System", "/srv/ut", "WINEPREFIX"),
     "System folder on this computer: /srv/ut/drive_c/UT/System\n"
     "Found in: registry, this user, of the Wine prefix /srv/ut (named by WINEPREFIX)"},
    {"FoundByGogOnNoDriveOfThePrefix", Found(SystemFolderSource::Gog, "", "/home/ann/.wine", "Wine"),
     "System folder on this computer: none, as the Wine prefix has no drive for it\n"
     "Found in: GOG, of the Wine prefix /home/ann/.wine (Wine)"},
    {"FoundInASteamLibrary",
     Found(SystemFolderSource::SteamLibrary, "/mnt/games/steamapps/common/Unreal Tournament/System", "", "",
           "/mnt/games"),
     "System folder on this computer: /mnt/games/steamapps/common/Unreal Tournament/System\n"
     "Found in: Steam library /mnt/games"},
    {"FoundInTheLinuxGamesFolder", Found(SystemFolderSource::LinuxGame, "/home/ann/.utpg/System"),
     "System folder on this computer: /home/ann/.utpg/System\nFound in: the Linux game's own folder"},
    {"FoundByHeroicsGogRecordWithTheGamesPrefix",
     Recorded(SystemFolderSource::HeroicGog, "/home/ann/Games/Heroic/Unreal Tournament GOTY/System", "",
              "/home/ann/Games/Heroic/Prefixes/default/UT", "Heroic"),
     "System folder on this computer: /home/ann/Games/Heroic/Unreal Tournament GOTY/System\n"
     "Found in: Heroic (GOG), which runs it in the Wine prefix /home/ann/Games/Heroic/Prefixes/default/UT"},
    {"FoundByHeroicsAddedGameWithoutAPrefix",
     Recorded(SystemFolderSource::HeroicAddedGame, "/home/ann/UT/System", "", "", "Heroic"),
     "System folder on this computer: /home/ann/UT/System\nFound in: Heroic (added game)"},
    {"FoundByALutrisGameNamedInItsLibrary",
     Recorded(SystemFolderSource::Lutris, "/home/ann/Games/ut/drive_c/UT/System", "Unreal Tournament GOTY",
              "/home/ann/Games/ut", "Lutris"),
     "System folder on this computer: /home/ann/Games/ut/drive_c/UT/System\n"
     "Found in: Lutris: Unreal Tournament GOTY, which runs it in the Wine prefix /home/ann/Games/ut"},
    {"FoundByAProgramAddedToABottle",
     Recorded(SystemFolderSource::Bottles, "/home/ann/UT/System", "Games",
              "/home/ann/.local/share/bottles/bottles/Games", "Bottles"),
     "System folder on this computer: /home/ann/UT/System\n"
     "Found in: Bottles: Games, which runs it in the Wine prefix "
     "/home/ann/.local/share/bottles/bottles/Games"},
    {"FoundInAnInstallersDefaultFolderOfAPrefix",
     Found(SystemFolderSource::DefaultFolder, "/home/ann/.wine/drive_c/UnrealTournament/System",
           "/home/ann/.wine", "Wine"),
     "System folder on this computer: /home/ann/.wine/drive_c/UnrealTournament/System\n"
     "Found in: an installer's default folder, of the Wine prefix /home/ann/.wine (Wine)"},
    {"NotFoundSaysWhereItLooked",
     NotFound("", {"/home/ann/.utpg/System", "/home/ann/.local/share/OldUnreal/UnrealTournament/System64"}),
     "The game is in none of the places searched.\n"
     "Looked in: the registries of the Wine prefixes (~/.wine: 1 prefix, Lutris: 2 prefixes, Steam: 0 "
     "prefixes, "
     "Heroic: 0 prefixes, Bottles: 0 prefixes, PlayOnLinux: 0 prefixes, winetricks: 0 prefixes): this "
     "computer, "
     "this user, GOG; Steam libraries: 2; the launchers' records of games (Heroic, Lutris, Bottles): 3; the "
     "Linux game's own folders: /home/ann/.utpg/System, "
     "/home/ann/.local/share/OldUnreal/UnrealTournament/System64; the installers' default folders in each "
     "prefix.\n"
     "To choose a prefix, start the program as WINEPREFIX=/path/to/prefix korbo-ini-copier"},
    {"NotFoundInTheNamedPrefix", NotFound("/srv/empty", {}),
     "The game is not in the Wine prefix /srv/empty that WINEPREFIX names (registry, this computer and this "
     "user; GOG; the installers' default folders).\nTo choose another prefix, start the program as "
     "WINEPREFIX=/path/to/prefix "
     "korbo-ini-copier"},
};

class SystemPathTipTest : public testing::TestWithParam<TipRow> {};

TEST_P(SystemPathTipTest, SaysWhereTheFolderIs) {
    EXPECT_EQ(main_window::SystemPathTip(GetParam().origin), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, SystemPathTipTest, testing::ValuesIn(kRows), RowName);

} // namespace
