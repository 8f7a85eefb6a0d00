// The System Path panel's tooltip for each place the folder can come from, and for a search that found
// nothing: through a launcher's prefix or WINEPREFIX, on no drive of its prefix, Steam's files, a launcher's
// record, the native game, an installer's default folder; where the program looked and how to choose a
// prefix.
#include "main_window/rules/SearchNotes.h"
#include "main_window/rules/SystemPathTip.h"
#include "main_window/rules/Texts.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using game_search::LauncherPrefixes;
using game_search::RecordForm;
using game_search::SystemFolderOrigin;
using game_search::SystemFolderSource;

// One case of the tooltip table: the origin handed to SystemPathTip and the complete text it must
// give back, line breaks included. The name becomes the last part of the test's name.
struct TipRow {
    const char* name;
    SystemFolderOrigin origin;
    std::string expected;
    // Stays last so that a row can leave it out and be read in English. A row with another code
    // also has its expected text in that language.
    std::string language = "en";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TipRow.
// Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const TipRow& row, std::ostream* out) {
    *out << row.name;
}

// GoogleTest builds test names from this, so a row's name must be unique in its table and hold
// only letters, digits and underscores.
std::string RowName(const testing::TestParamInfo<TipRow>& row) {
    return row.param.name;
}

// The launcher of the table by the name a player knows.
const game_search::Launcher* LauncherNamed(const std::string& name) {
    for (const game_search::Launcher* launcher : game_search::Launchers()) {
        if (launcher->name == name) {
            return launcher;
        }
    }
    // An unknown name gives null instead of a failure. SetLauncher stores that null as it is, so a
    // misspelt launcher in a row shows up only as a tooltip that differs.
    return nullptr;
}

// Every launcher of the table, with the prefixes searched of those named.
std::vector<LauncherPrefixes> Searched(const std::vector<std::pair<std::string, std::size_t>>& counts) {
    // The result follows the order of Launchers(), not that of `counts`, and the expected texts
    // list the launchers in that same order.
    std::vector<LauncherPrefixes> searched;
    for (const game_search::Launcher* launcher : game_search::Launchers()) {
        // A launcher that `counts` does not name stays in the list with 0, which the tooltip
        // prints as "Steam: 0 prefixes".
        std::size_t prefixes = 0;
        for (const auto& [name, count] : counts) {
            // The loop runs on after a match, so the last of two equal names would win. With
            // {"Wine", 1}, {"Lutris", 2} the launcher Lutris keeps 0 at the first pair and takes 2
            // at the second. A name that fits no launcher is dropped silently.
            prefixes = name == launcher->name ? count : prefixes;
        }
        searched.push_back({launcher, prefixes});
    }
    return searched;
}

// Must stand above kRows: objects in one source file are initialized from top to bottom, and
// NotFound reads this list as its default argument while kRows is being built. Launchers() is
// therefore called before main starts.
const std::vector<LauncherPrefixes> kSearched = Searched({{"Wine", 1}, {"Lutris", 2}});

// The launcher by the name a player knows, or the prefix named by WINEPREFIX.
void SetLauncher(SystemFolderOrigin& origin, const std::string& launcher) {
    // The one text sets both fields: "WINEPREFIX" raises the flag, a launcher's name fills the
    // pointer, and an empty text, as for a Steam library or the Linux game, leaves the flag down.
    origin.prefixFromWinePrefix = launcher == "WINEPREFIX";
    origin.launcher = LauncherNamed(launcher);
}

// Builds the origin of a folder that was found. The defaults let a row give only what its source
// has: a Steam library has a library and no prefix, the Linux game has a folder alone. An empty
// `host` with a prefix stands for a folder that no drive of the prefix reaches, and the tooltip
// then says "none".
SystemFolderOrigin Found(SystemFolderSource source, std::string host, std::string prefix = {},
                         const std::string& launcher = {}, std::string library = {}) {
    SystemFolderOrigin origin;
    origin.source = source;
    origin.hostFolder = std::move(host);
    origin.prefix = std::move(prefix);
    SetLauncher(origin, launcher);
    origin.library = std::move(library);
    return origin;
}

// Extends Found for a folder known from a launcher's own record. An empty `prefix` leaves out the
// part "which runs it in the Wine prefix", and `game` is given only in the rows of the form Named,
// whose text shows it after the launcher.
SystemFolderOrigin Recorded(RecordForm form, std::string host, std::string game, std::string prefix,
                            const std::string& launcher) {
    SystemFolderOrigin origin =
        Found(SystemFolderSource::LauncherRecord, std::move(host), std::move(prefix), launcher);
    origin.recordForm = form;
    origin.recordName = std::move(game);
    return origin;
}

// Builds the origin of a search without a result. It leaves `source` at its default, and that is
// what makes the tooltip take the "not found" wording. The default counts 2 and 3 give plural
// forms; NotFoundCountsOfOne passes 1 and 1 for the singular.
SystemFolderOrigin NotFound(std::string winePrefix, std::vector<std::string> folders,
                            std::vector<LauncherPrefixes> searched = kSearched,
                            std::size_t steamLibraries = 2, std::size_t launcherRecords = 3) {
    SystemFolderOrigin origin;
    // Set before the list of prefixes, because the choice below reads the member; the parameter
    // has been moved from by then.
    origin.winePrefix = std::move(winePrefix);
    origin.prefixesSearched =
        origin.winePrefix.empty() ? std::move(searched) : std::vector<LauncherPrefixes>{};
    // Set even when WINEPREFIX names the prefix. The row NotFoundInTheNamedPrefix thereby shows
    // that the tooltip leaves out Steam libraries and launcher records in that case.
    origin.steamLibraries = steamLibraries;
    origin.launcherRecords = launcherRecords;
    origin.nativeFolders = std::move(folders);
    return origin;
}

// One launcher with a prefix, one with two, one with five.
const std::vector<LauncherPrefixes> kOneTwoFive = Searched({{"Wine", 1}, {"Lutris", 2}, {"Steam", 5}});

// Each text is compared whole, so a change of wording, order or punctuation in the tooltip needs
// the same change here. A launcher added to the table also changes the three rows that list all of
// them: NotFoundSaysWhereItLooked and the Russian and Polish counts. The launcher named "Wine"
// reads "(Wine)" behind a prefix that was found, but "~/.wine" in the list of places searched.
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
     Recorded(RecordForm::GogInstall, "/home/ann/Games/Heroic/Unreal Tournament GOTY/System", "",
              "/home/ann/Games/Heroic/Prefixes/default/UT", "Heroic"),
     "System folder on this computer: /home/ann/Games/Heroic/Unreal Tournament GOTY/System\n"
     "Found in: Heroic (GOG), which runs it in the Wine prefix /home/ann/Games/Heroic/Prefixes/default/UT"},
    {"FoundByHeroicsAddedGameWithoutAPrefix",
     Recorded(RecordForm::AddedGame, "/home/ann/UT/System", "", "", "Heroic"),
     "System folder on this computer: /home/ann/UT/System\nFound in: Heroic (added game)"},
    {"FoundByALutrisGameNamedInItsLibrary",
     Recorded(RecordForm::Named, "/home/ann/Games/ut/drive_c/UT/System", "Unreal Tournament GOTY",
              "/home/ann/Games/ut", "Lutris"),
     "System folder on this computer: /home/ann/Games/ut/drive_c/UT/System\n"
     "Found in: Lutris: Unreal Tournament GOTY, which runs it in the Wine prefix /home/ann/Games/ut"},
    {"FoundByAProgramAddedToABottle",
     Recorded(RecordForm::Named, "/home/ann/UT/System", "Games",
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
     "prefixes, Heroic: 0 prefixes, Bottles: 0 prefixes, PlayOnLinux: 0 prefixes, winetricks: 0 prefixes): "
     "this computer, this user, GOG; 2 Steam libraries; 3 games recorded by Heroic, Lutris and Bottles; the "
     "Linux game's own folders: /home/ann/.utpg/System, "
     "/home/ann/.local/share/OldUnreal/UnrealTournament/System64; the installers' default folders in each "
     "prefix.\n"
     "To choose a prefix, start the program as WINEPREFIX=/path/to/prefix korbo-ini-copier"},
    {"NotFoundInTheNamedPrefix", NotFound("/srv/empty", {}),
     "The game is not in the Wine prefix /srv/empty that WINEPREFIX names (registry, this computer and this "
     "user; GOG; the installers' default folders).\nTo choose another prefix, start the program as "
     "WINEPREFIX=/path/to/prefix korbo-ini-copier"},
    {"NotFoundCountsOfOne", NotFound("", {"/home/ann/.utpg/System"}, {{LauncherNamed("Wine"), 1}}, 1, 1),
     "The game is in none of the places searched.\n"
     "Looked in: the registries of the Wine prefixes (~/.wine: 1 prefix): this computer, this user, GOG; 1 "
     "Steam library; 1 game recorded by Heroic, Lutris and Bottles; the Linux game's own folder: "
     "/home/ann/.utpg/System; the installers' default folders in each prefix.\n"
     "To choose a prefix, start the program as WINEPREFIX=/path/to/prefix korbo-ini-copier"},
    // The translation puts its own words between the values.
    {"GermanSentenceAroundTheLaunchersRecord",
     Recorded(RecordForm::Named, "/home/ann/Games/ut/drive_c/UT/System", "Unreal Tournament GOTY",
              "/home/ann/Games/ut", "Lutris"),
     "System-Ordner auf diesem Computer: /home/ann/Games/ut/drive_c/UT/System\n"
     "Gefunden in: Lutris: Unreal Tournament GOTY; ausgeführt im Wine-Präfix /home/ann/Games/ut",
     "de"},
    // Russian and Polish: one form for 1 (and 21), one for 2 to 4, one for 0 and 5 to 20.
    {"RussianCountsOfOneTwoAndFive", NotFound("", {"/home/ann/.utpg/System"}, kOneTwoFive, 2, 5),
     "Игра не найдена ни в одном из мест поиска.\n"
     "Проверено: реестры префиксов Wine (~/.wine: 1 префикс, Lutris: 2 префикса, Steam: 5 префиксов, "
     "Heroic: 0 префиксов, Bottles: 0 префиксов, PlayOnLinux: 0 префиксов, winetricks: 0 префиксов): этот "
     "компьютер, этот пользователь, GOG; 2 библиотеки Steam; 5 записей об играх в Heroic, Lutris и Bottles; "
     "собственная папка Linux-версии игры: /home/ann/.utpg/System; папки установщиков по умолчанию в каждом "
     "префиксе.\n"
     "Чтобы выбрать префикс, запустите программу так: WINEPREFIX=/path/to/prefix korbo-ini-copier",
     "ru"},
    {"PolishCountsOfOneTwoAndFive", NotFound("", {"/home/ann/.utpg/System"}, kOneTwoFive, 2, 5),
     "Gry nie ma w żadnym z przeszukanych miejsc.\n"
     "Przeszukano: rejestry prefiksów Wine (~/.wine: 1 prefiks, Lutris: 2 prefiksy, Steam: 5 prefiksów, "
     "Heroic: 0 prefiksów, Bottles: 0 prefiksów, PlayOnLinux: 0 prefiksów, winetricks: 0 prefiksów): ten "
     "komputer, ten użytkownik, GOG; 2 biblioteki Steam; 5 wpisów gier w Heroic, Lutris i Bottles; własny "
     "folder linuksowej wersji gry: /home/ann/.utpg/System; domyślne foldery instalatorów w każdym "
     "prefiksie.\n"
     "Aby wybrać prefiks, uruchom program tak: WINEPREFIX=/path/to/prefix korbo-ini-copier",
     "pl"},
};

// The chosen language is state shared by the whole test program, so each test sets its own and
// puts the English texts back afterwards.
class SystemPathTipTest : public testing::TestWithParam<TipRow> {
protected:
    void SetUp() override {
        const std::string& language = GetParam().language;
        // ChooseLanguage answers with the language now in use, and with "" for the English source
        // texts: "de" must give "de", "en" must give "". A fatal check here skips the test body,
        // so a translation that cannot be loaded is reported as such and not as a wrong tooltip.
        ASSERT_EQ(main_window::ChooseLanguage({language}), language == "en" ? "" : language);
    }
    // Runs even after a failed SetUp, so a language cannot leak into later tests that expect
    // English.
    void TearDown() override { main_window::ChooseLanguage({}); }
};

TEST_P(SystemPathTipTest, SaysWhereTheFolderIs) {
    EXPECT_EQ(main_window::SystemPathTip(GetParam().origin), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, SystemPathTipTest, testing::ValuesIn(kRows), RowName);

} // namespace

namespace {

// One case of the notes: the two lists that WithSearchNotes reads, and the text it must append.
struct NotesRow {
    const char* name;
    // The rows give source, prefix, the folder the key names, and a flag that is true for a key
    // without text; the folder is then empty.
    std::vector<game_search::PassedOverKey> passedOver;
    // Here the folder comes before the prefix, the other way round than in `passedOver`. An empty
    // prefix leaves the folder to stand alone on its line.
    std::vector<game_search::OtherInstall> alsoFound;
    std::string expected; // what follows the tooltip
};

void PrintTo(const NotesRow& row, std::ostream* out) {
    *out << row.name;
}

// Every note begins with its own line break, so the first row, with both lists empty, proves that
// a plain tooltip gets no trailing one. The advice on choosing another install appears only with
// `alsoFound`.
const NotesRow kNotes[] = {
    {"NothingToAdd", {}, {}, ""},
    {"KeysPassedOver",
     {{SystemFolderSource::RegistryThisComputer, "/home/ann/.wine", "C:\\Gone\\System", false},
      {SystemFolderSource::RegistryThisUser, "/srv/ut", "", true},
      {SystemFolderSource::Gog, "/srv/ut", "C:\\GOG\\System", false}},
     {},
     "\nPassed over: in the Wine prefix /home/ann/.wine, the game's registry key for this computer names "
     "C:\\Gone\\System, which does not exist."
     "\nPassed over: in the Wine prefix /srv/ut, the game's registry key for this user holds no text."
     "\nPassed over: in the Wine prefix /srv/ut, GOG's registry key names C:\\GOG\\System, which does not "
     "exist."},
    {"OtherInstallsAndHowToChoose",
     {},
     {{SystemFolderSource::Gog, "C:\\GOG\\System", "/home/ann/.wine"},
      {SystemFolderSource::RegistryThisComputer, "/home/ann/UT/System", ""}},
     "\nAlso found:\n  C:\\GOG\\System in the Wine prefix /home/ann/.wine\n  /home/ann/UT/System\nTo use "
     "another, copy this program into its System folder and start it from there, or start the program as "
     "WINEPREFIX=/path/to/prefix korbo-ini-copier"},
};

// Chooses no language, so it relies on the English texts being in use when it runs.
class SearchNotesTest : public testing::TestWithParam<NotesRow> {};

TEST_P(SearchNotesTest, FollowTheTooltipOneSentenceALine) {
    // All other fields keep their defaults: the notes must follow from the two lists alone.
    SystemFolderOrigin origin;
    origin.passedOver = GetParam().passedOver;
    origin.alsoFound = GetParam().alsoFound;
    // "Tip" stands in for any tooltip and must come back unchanged in front of the notes.
    EXPECT_EQ(main_window::WithSearchNotes("Tip", origin), "Tip" + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, SearchNotesTest, testing::ValuesIn(kNotes),
                         [](const testing::TestParamInfo<NotesRow>& row) {
                             // RowName cannot serve here, as it takes the parameter info of a
                             // TipRow.
                             return std::string(row.param.name);
                         });

} // namespace
