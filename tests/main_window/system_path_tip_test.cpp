// The System Path panel's tooltip for each kind of registry read: found through a launcher or WINEPREFIX,
// found on no drive of its prefix, and not found (where the program looked, how to choose a prefix).
#include "main_window/qt/SystemPathTip.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Pairs a hand-built origin with the whole tooltip it must give. The texts are compared exactly,
// so a moved line break or a lost full stop fails the row.
struct TipRow {
    const char* name;
    client_files::SystemFolderOrigin origin;
    std::string expected;
};

// GoogleTest finds this through the type's namespace and prints the row's name on failure, instead
// of a dump of the object's bytes.
void PrintTo(const TipRow& row, std::ostream* out) {
    *out << row.name;
}

std::string RowName(const testing::TestParamInfo<TipRow>& row) {
    return row.param.name;
}

// The tip lists launchers in this order, zero counts included. One takes the singular and other
// counts the plural: {"Wine", 1} becomes "~/.wine: 1 prefix", {"Lutris", 2} "Lutris: 2 prefixes".
// It must stay above kRows, whose initialisation copies it.
const std::vector<platform::LauncherPrefixes> kSearched = {
    {"Wine", 1},    {"Lutris", 2},      {"Steam", 0},     {"Heroic", 0},
    {"Bottles", 0}, {"PlayOnLinux", 0}, {"winetricks", 0}};

// The bool parts found from not found. True with an empty folder gives "none, as the Wine prefix
// has no drive for it"; false gives the advice on choosing a prefix. "WINEPREFIX" in the
// launcher's place changes the wording in both cases.
const TipRow kRows[] = {
    {"FoundThroughALauncher",
     {"/home/ann/Games/unreal-tournament/drive_c/UnrealTournament/System",
      {"/home/ann/Games/unreal-tournament", "Lutris", true, "C:\\UnrealTournament", kSearched}},
     "System folder on this computer: /home/ann/Games/unreal-tournament/drive_c/UnrealTournament/System\n"
     "From the Wine prefix /home/ann/Games/unreal-tournament (Lutris)"},
    {"FoundInTheNamedPrefix",
     {"/srv/ut/drive_c/UT/System", {"/srv/ut", "WINEPREFIX", true, "C:\\UT", {}}},
     "System folder on this computer: /srv/ut/drive_c/UT/System\nFrom the Wine prefix /srv/ut (named by "
     "WINEPREFIX)"},
    {"FoundOnNoDriveOfThePrefix",
     {"", {"/home/ann/.wine", "Wine", true, "Q:\\UT", kSearched}},
     "System folder on this computer: none, as the Wine prefix has no drive for it\n"
     "From the Wine prefix /home/ann/.wine (Wine)"},
    {"NotFoundSaysWhereItLooked",
     {"", {"", "", false, "", kSearched}},
     "The game's registry entry is in none of the Wine prefixes found.\n"
     "Looked in: ~/.wine: 1 prefix, Lutris: 2 prefixes, Steam: 0 prefixes, Heroic: 0 prefixes, Bottles: 0 "
     "prefixes, PlayOnLinux: 0 prefixes, winetricks: 0 prefixes.\n"
     "To choose a prefix, start the program as WINEPREFIX=/path/to/prefix korbo-ini-copier"},
    {"NotFoundInTheNamedPrefix",
     {"", {"/srv/empty", "WINEPREFIX", false, "", {}}},
     "The game's registry entry is not in the Wine prefix /srv/empty that WINEPREFIX names.\n"
     "To choose another prefix, start the program as WINEPREFIX=/path/to/prefix korbo-ini-copier"},
};

class SystemPathTipTest : public testing::TestWithParam<TipRow> {};

TEST_P(SystemPathTipTest, SaysWhereTheFolderIs) {
    EXPECT_EQ(SystemPathTip(GetParam().origin), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, SystemPathTipTest, testing::ValuesIn(kRows), RowName);

} // namespace
