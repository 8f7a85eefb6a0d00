// Steam libraries on network shares that do not answer, under Wine: scripts/windows-late-places-test runs
// this suite in a prefix whose share $KORBO_LATE_SHARE hangs (a FUSE mount), whose share $KORBO_AWAKE_SHARE
// answers (a local folder), and whose $KORBO_LINK_ON_C is a folder on drive C that a Unix link makes, leading
// into the awake share, where "nas" is a Unix link onto the hanging share. Each row lists libraries, runs the
// run's search as the program starts it, and states the folder it gave, the places named as late and their
// tooltip line.
#include "game_search/pending_game.h"
#include "main_window/rules/LatePlaces.h"
#include "win32_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using win32_test::StringValue;
using win32_test::WriteBytes;

std::string Variable(const char* name) {
    std::string value(32768, '\0');
    value.resize(GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

void Folders(const std::string& path) {
    for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

void GameIn(const std::string& system) {
    Folders(system);
    WriteBytes(system + "\\Core.u", "core");
    WriteBytes(system + "\\UnrealTournament.exe", "MZ");
    WriteBytes(system + "\\KorboClient222.ini", "[x]\r\n");
}

void SteamGameIn(const std::string& library) {
    Folders(library + "\\steamapps");
    WriteBytes(library + "\\steamapps\\appmanifest_13240.acf",
               "\"AppState\"\n{\n\t\"appid\"\t\t\"13240\"\n\t\"installdir\"\t\t\"Unreal Tournament\"\n}\n");
    GameIn(library + "\\steamapps\\common\\Unreal Tournament\\System");
}

// What a row has: the shares and the link as the script made them, and a folder of its own on drive C that
// stands for the system drive's default folders and holds Steam's own folder.
struct Places {
    std::string late = Variable("KORBO_LATE_SHARE");
    std::string awake = Variable("KORBO_AWAKE_SHARE");
    std::string linkOnC = Variable("KORBO_LINK_ON_C");
    win32_test::TempFolder temp;
    std::string row; // a folder of the row's own on the awake share, below the link too

    std::string DefaultGame() const { return temp / "C\\UnrealTournament\\System"; }
};

struct Row {
    const char* name;
    // Lays out the places; gives the Steam libraries to list.
    std::function<std::vector<std::string>(const Places& p)> build;
    // The folder found, then each late place and its tooltip line; "~" is the row's folder on drive C,
    // "@" the awake share's folder of the row, "!" the hanging share, "%" the row's folder through the link
    // on C and "$" that link.
    std::string expected;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) {
        return text;
    }
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// "\\nas\games" as "\\?\UNC\nas\games".
std::string LongSpelling(const std::string& share) {
    return "\\\\?\\UNC\\" + share.substr(2);
}

const Row kRows[] = {
    {"HangingShareGameInADefaultFolder",
     [](const Places& p) {
         GameIn(p.DefaultGame());
         return std::vector<std::string>{p.late + "\\SteamLibrary"};
     },
     "~\\C\\UnrealTournament\\System | late \\\\!\\SteamLibrary: Passed over: \\\\!\\SteamLibrary did not "
     "answer within 1 s."},
    {"HangingShareBesideAnAwakeOneBothInTheLongSpelling",
     [](const Places& p) {
         SteamGameIn(p.awake + "\\" + p.row + "\\SteamLibrary");
         return std::vector<std::string>{LongSpelling(p.late) + "\\SteamLibrary",
                                         LongSpelling(p.awake) + "\\" + p.row + "\\SteamLibrary"};
     },
     "\\\\?\\UNC\\@\\SteamLibrary\\steamapps\\common\\Unreal Tournament\\System | late "
     "\\\\?\\UNC\\!\\SteamLibrary: Passed over: \\\\?\\UNC\\!\\SteamLibrary did not answer within 1 s."},
    {"HangingShareInOtherSpellingsIsOneShare",
     [](const Places& p) {
         GameIn(p.DefaultGame());
         std::string slashes = p.late + "/SteamLibrary";
         std::replace(slashes.begin(), slashes.end(), '\\', '/');
         std::string capitals = p.late + "\\Other";
         std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                        [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
         return std::vector<std::string>{slashes, capitals, LongSpelling(p.late) + "\\Third"};
     },
     "~\\C\\UnrealTournament\\System | late //!/SteamLibrary: Passed over: //!/SteamLibrary did not answer "
     "within 1 s."},
    {"LibraryThroughALinkOnCWhoseTargetWineDoesNotGive",
     [](const Places& p) {
         SteamGameIn(p.awake + "\\" + p.row + "\\SteamLibrary");
         return std::vector<std::string>{p.linkOnC + "\\" + p.row + "\\SteamLibrary"};
     },
     "%\\SteamLibrary\\steamapps\\common\\Unreal Tournament\\System | late"},
    // Wine stats where a link leads for every call on it, so a link straight onto the hanging share hangs the
    // search's first look at the link; this one leads there through a folder that answers.
    {"HangingShareThroughALinkOnC",
     [](const Places& p) {
         GameIn(p.DefaultGame());
         return std::vector<std::string>{p.linkOnC + "\\nas\\SteamLibrary"};
     },
     "~\\C\\UnrealTournament\\System | late $\\nas\\SteamLibrary: Passed over: $\\nas\\SteamLibrary did not "
     "answer "
     "within 1 s."},
};

class WindowsLatePlaces : public ::testing::TestWithParam<Row> {};

TEST_P(WindowsLatePlaces, TheSearchAnswersWithoutWaitingForThem) {
    Places p;
    if (p.late.empty() || p.awake.empty() || p.linkOnC.empty()) {
        GTEST_SKIP() << "scripts/windows-late-places-test runs this suite, with the shares it mounts";
    }
    p.row = GetParam().name;
    const std::vector<std::string> libraries = GetParam().build(p);
    win32_test::ScopedRegistryKey steam("Software\\Valve\\Steam", HKEY_CURRENT_USER);
    ASSERT_TRUE(steam.Usable());
    const std::string steamFolder = p.temp / "Steam";
    steam.Write(KEY_WOW64_32KEY, {StringValue("SteamPath", steamFolder)});
    std::string list = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        list += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" +
                Replaced(libraries[i], "\\", "\\\\") + "\"\n\t}\n";
    }
    Folders(steamFolder + "\\steamapps");
    WriteBytes(steamFolder + "\\steamapps\\libraryfolders.vdf", list + "}\n");

    platform::SearchEnvironment env = platform::SearchEnvironment::OfProcess();
    env.systemDrive = p.temp / "C";
    game_search::PendingGame search(
        [env](platform::PlaceWatch& watch) { return game_search::FindGame(env, &watch); });
    const std::optional<game_search::GameFolder> answer = search.Take();
    ASSERT_TRUE(answer) << "still searching at " << search.Reading();
    std::string text = answer->systemPath + " | late";
    for (const std::string& place : answer->origin.late) {
        text += " " + place;
    }
    if (!answer->origin.late.empty()) {
        text += ": " + main_window::WithLatePlaces("", answer->origin).substr(1);
    }
    text = Replaced(Replaced(text, p.linkOnC + "\\" + p.row, "%"), p.linkOnC, "$");
    text = Replaced(text, p.awake.substr(2) + "\\" + p.row, "@");
    std::string lateWithSlashes = p.late.substr(2);
    std::replace(lateWithSlashes.begin(), lateWithSlashes.end(), '\\', '/');
    text = Replaced(Replaced(text, p.late.substr(2), "!"), lateWithSlashes, "!");
    text = Replaced(text, p.temp.Path(), "~");
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsLatePlaces, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

} // namespace
