// The launchers' records read as text: what each reader takes from a record as Heroic, Lutris and Bottles
// write it, and that a record it cannot trust gives nothing (the search then goes on to the next place).
#include "game_search/launcher.h"
#include "launchers/launcher_search.h"
#include "launchers/lutris.h"
#include "temp_prefix.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sqlite3.h>
#include <string>

namespace {

using game_search::launchers::RecordedGame;

// What `launcher`'s reader of its record file `file` takes from `text`, the reader as the launcher's
// descriptor gives it.
std::vector<RecordedGame> Read(std::string_view launcher, std::string_view file, std::string_view text) {
    // Goes through the launchers' own descriptors, so a reader registered under another launcher
    // or file name is noticed as well as one that reads wrongly.
    for (const game_search::Launcher* each : game_search::Launchers()) {
        if (each->name != launcher) {
            continue;
        }
        for (const game_search::RecordReader& reader : each->readers) {
            if (reader.file == file) {
                return reader.read(text);
            }
        }
    }
    // Many rows expect nothing, so an empty result alone would let a misspelt launcher or file
    // name pass them.
    ADD_FAILURE() << launcher << " has no reader of " << file;
    return {};
}

// Flattens the result into one string, in order, so a failure shows every record at once. A record
// without a name gives "=/a", and no records give an empty string.
std::string Folders(const std::vector<RecordedGame>& games) {
    std::string text;
    for (const RecordedGame& game : games) {
        text += (text.empty() ? "" : "|") + game.name + "=" + game.folder;
    }
    return text;
}

struct TextRow {
    const char* name;
    std::string text;
    std::string expected; // name=folder of each record taken, "|" between them
};

void PrintTo(const TextRow& row, std::ostream* out) {
    *out << row.name;
}

// GoogleTest builds the test's name from this, so row names must be unique within a table and made
// of letters and digits.
std::string RowName(const testing::TestParamInfo<TextRow>& row) {
    return row.param.name;
}

// The entry is pasted in as raw JSON: it may hold several entries with commas between them, or
// something that is no object at all.
std::string Installed(const std::string& entry) {
    return R"({"installed": [)" + entry + "]}";
}

const TextRow kHeroicGog[] = {
    {"AsHeroicWritesIt",
     Installed(R"({"platform": "windows", "executable": "", "install_path": "/home/u/Games/Heroic/UT GOTY",)"
               R"( "appName": "1207658692", "is_dlc": false})"),
     "1207658692=/home/u/Games/Heroic/UT GOTY"},
    {"EveryEntryInOrderTrailingSlashGone",
     Installed(R"({"install_path": "/a/"}, {"install_path": "/b", "appName": "2"})"), "=/a|2=/b"},
    {"Truncated", R"({"installed": [{"install_path": "/home/u/UT")", ""},
    {"NotJson", "installed = /home/u/UT", ""},
    {"ArrayAtTheTop", R"([{"install_path": "/home/u/UT"}])", ""},
    {"ObjectWhereTheArrayBelongs", R"({"installed": {"install_path": "/home/u/UT"}})", ""},
    {"EntryNotAnObject", Installed(R"("/home/u/UT", ["/home/u/UT"])"), ""},
    {"InstallPathMissing", Installed(R"({"appName": "1207658692"})"), ""},
    {"InstallPathNotAString", Installed(R"({"install_path": ["/home/u/UT"]})"), ""},
    {"InstallPathEmpty", Installed(R"({"install_path": ""})"), ""},
    {"InstallPathRelative", Installed(R"({"install_path": "Games/UT"})"), ""},
    {"InstallPathClimbing", Installed(R"({"install_path": "/home/u/Games/../UT"})"), ""},
    {"InstallPathWithADotFolder", Installed(R"({"install_path": "/home/u/./UT"})"), ""},
    {"InstallPathWithANul", Installed(R"({"install_path": "/home/u/UT\u0000/x"})"), ""},
    {"DoubledSlashesCollapse", Installed(R"({"install_path": "/home//u/UT//"})"), "=/home/u/UT"},
    {"TheRoot", Installed(R"({"install_path": "//"})"), ""},
    {"BadEntryBesideAGoodOne", Installed(R"({"install_path": 5}, {"install_path": "/ok"})"), "=/ok"},
};

// An empty fixture of its own for each reader keeps its table apart from the others that share
// TextRow.
class HeroicGogInstalls : public testing::TestWithParam<TextRow> {};
TEST_P(HeroicGogInstalls, TakesEachAbsoluteInstallPath) {
    EXPECT_EQ(Folders(Read("Heroic", "installed.json", GetParam().text)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Records, HeroicGogInstalls, testing::ValuesIn(kHeroicGog), RowName);

// Takes the value of "install" as raw JSON, so a row can put a string where an object belongs.
std::string Sideloaded(const std::string& install) {
    return R"({"games": [{"runner": "sideload", "app_name": "aB1", "install": )" + install + "}]}";
}

// This record names a program, not a folder, so the expected folder is the program's parent:
// /home/u/UT/System/UnrealTournament.exe gives /home/u/UT/System. "/U.exe" would give the root and
// is refused.
const TextRow kHeroicAdded[] = {
    {"AsHeroicWritesIt", Sideloaded(R"({"executable": "/home/u/UT/System/UnrealTournament.exe"})"),
     "aB1=/home/u/UT/System"},
    {"Truncated", R"({"games": [{"install": {"executable": "/home/u/UT/System/U.exe"})", ""},
    {"GamesAnObject", R"({"games": {"install": {"executable": "/home/u/UT/System/U.exe"}}})", ""},
    {"InstallMissing", R"({"games": [{"app_name": "aB1"}]})", ""},
    {"InstallAString", Sideloaded(R"("/home/u/UT/System/U.exe")"), ""},
    {"ExecutableEmpty", Sideloaded(R"({"executable": ""})"), ""},
    {"ExecutableRelative", Sideloaded(R"({"executable": "UT/System/U.exe"})"), ""},
    {"ExecutableClimbing", Sideloaded(R"({"executable": "/home/u/x/../UT/System/U.exe"})"), ""},
    {"ExecutableAtTheRoot", Sideloaded(R"({"executable": "/U.exe"})"), ""},
};

class HeroicAddedGames : public testing::TestWithParam<TextRow> {};
TEST_P(HeroicAddedGames, TakesTheFolderOfEachAbsoluteExecutable) {
    EXPECT_EQ(Folders(Read("Heroic", "library.json", GetParam().text)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Records, HeroicAddedGames, testing::ValuesIn(kHeroicAdded), RowName);

// The folder is taken from path: the flow-style row has no folder key and still gives /a/S for
// /a/S/A.exe. The name comes from the name key, not from the key of the map, so 9f1c is reported
// as UT.
const TextRow kBottles[] = {
    {"AsBottlesWritesIt",
     "Name: Games\nExternal_Programs:\n  9f1c:\n    executable: UnrealTournament.exe\n    folder: "
     "/g/UT/System\n"
     "    id: 9f1c\n    name: UT\n    path: /g/UT/System/UnrealTournament.exe\nRunner: soda\n",
     "UT=/g/UT/System"},
    {"FlowStyle", "External_Programs: {a: {name: A, path: /a/S/A.exe}, b: {name: B, path: /b/S/B.exe}}",
     "A=/a/S|B=/b/S"},
    {"None", "Name: Games\nExternal_Programs: {}\n", ""},
    {"AList", "External_Programs:\n  - {name: UT, path: /g/UT/System/UnrealTournament.exe}\n", ""},
    {"AString", "External_Programs: /g/UT/System/UnrealTournament.exe\n", ""},
    {"ProgramAString", "External_Programs:\n  a: /g/UT/System/UnrealTournament.exe\n", ""},
    {"PathMissingOrRelative", "External_Programs:\n  a: {name: A}\n  b: {path: UT/System/U.exe}\n", ""},
    {"PathClimbing", "External_Programs:\n  a: {path: /g/../UT/System/U.exe}\n", ""},
    {"NotYaml", "External_Programs: {a: {path: [\n", ""},
    {"NotAMap", "- a\n- b\n", ""},
};

class BottlePrograms : public testing::TestWithParam<TextRow> {};
TEST_P(BottlePrograms, TakesTheFolderOfEachProgramsPath) {
    EXPECT_EQ(Folders(Read("Bottles", "bottle.yml", GetParam().text)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Records, BottlePrograms, testing::ValuesIn(kBottles), RowName);

// The three values Lutris keeps about a game's program and the folder they lead to, empty when
// they lead to none.
struct ExeRow {
    const char* name;
    std::string exe;
    // The first choice of base for a relative exe, passed over when it is empty or itself
    // relative.
    std::string directory;
    // The base used when the directory cannot serve.
    std::string prefix;
    std::string expected;
};

void PrintTo(const ExeRow& row, std::ostream* out) {
    *out << row.name;
}

// drive_c/UT/System/U.exe with /dir and /pfx gives /dir/drive_c/UT/System; take the directory away
// and it gives /pfx/drive_c/UT/System; take both away and nothing is left to resolve against. An
// absolute exe ignores both, and ".." is refused in either form.
const ExeRow kExes[] = {
    {"AbsoluteAsItStands", "/g/UT/System/UnrealTournament.exe", "/dir", "/pfx", "/g/UT/System"},
    {"RelativeUnderTheGamesDirectory", "drive_c/UT/System/U.exe", "/dir", "/pfx", "/dir/drive_c/UT/System"},
    {"RelativeUnderThePrefixWithoutADirectory", "drive_c/UT/System/U.exe", "", "/pfx",
     "/pfx/drive_c/UT/System"},
    {"RelativeUnderThePrefixWhenTheDirectoryIsRelative", "UT/System/U.exe", "dir", "/pfx", "/pfx/UT/System"},
    {"RelativeWithNeither", "drive_c/UT/System/U.exe", "", "", ""},
    {"Empty", "", "/dir", "/pfx", ""},
    {"RelativeClimbingOut", "../UT/System/U.exe", "/dir", "/pfx", ""},
    {"AbsoluteClimbing", "/g/x/../UT/System/U.exe", "", "", ""},
    {"ProgramAtTheRoot", "/U.exe", "", "", ""},
};

class LutrisProgramFolder : public testing::TestWithParam<ExeRow> {};
TEST_P(LutrisProgramFolder, ResolvesAsLutrisDoes) {
    const ExeRow& row = GetParam();
    // Qualified in full because the fixture has the same name as the function and would be found
    // first.
    EXPECT_EQ(game_search::launchers::LutrisProgramFolder(row.exe, row.directory, row.prefix), row.expected);
}
INSTANTIATE_TEST_SUITE_P(Records, LutrisProgramFolder, testing::ValuesIn(kExes),
                         [](const testing::TestParamInfo<ExeRow>& row) { return row.param.name; });

// Lets unique_ptr close the connection, also when a failed ASSERT leaves the test early.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Each row as config path, name and directory, with "|" between rows. A NULL column comes out
// empty, so a row holding just a config path reads "x,,".
std::string Library(const std::string& path) {
    std::string text;
    for (const game_search::launchers::LutrisLibraryGame& game :
         game_search::launchers::LutrisLibrary(path)) {
        text += (text.empty() ? "" : "|") + game.configPath + "," + game.name + "," + game.directory;
    }
    return text;
}

// pga.db in its ways of being there or not: the rows come from a library however it lies, and from nothing
// else.
TEST(LutrisLibrary, ReadsTheGamesOfALibraryAndNothingElse) {
    // Declared before the connection, so it is destroyed after it and the database is closed
    // before its folder goes.
    const test_support::TempPrefix temp;
    // A space, '?', '#' and '%' are legal in a folder's name but '?', '#' and '%' have meanings in
    // an SQLite URI, so a path put into one unescaped would lead elsewhere.
    const std::string folder = temp.Root().string() + "/odd ?#%name";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/pga.db";
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &opened), SQLITE_OK);
    const std::unique_ptr<sqlite3, CloseDb> db(opened);
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "CREATE TABLE games (name TEXT, directory TEXT, configpath TEXT);"
                           "INSERT INTO games VALUES ('UT', '/g/ut', 'ut-1'), (NULL, NULL, 'x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Library(path), "ut-1,UT,/g/ut|x,,");

    // A running Lutris writing to it: read as it was, without waiting and without a journal of ours.
    ASSERT_EQ(
        sqlite3_exec(db.get(), "BEGIN EXCLUSIVE; UPDATE games SET name = 'new';", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The exclusive lock would turn an ordinary reader away as busy. The old name is expected
    // because the update has not been committed.
    EXPECT_EQ(Library(path), "ut-1,UT,/g/ut|x,,");
    // Ends the transaction, so that the DROP further down commits by itself and the reader can see
    // it.
    ASSERT_EQ(sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(Library(folder + "/missing.db"), "");
    // A folder where the file should be.
    EXPECT_EQ(Library(folder), "");
    const std::string text = folder + "/text.db";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(text) << "not a database\n";
    EXPECT_EQ(Library(text), "");
    // A sound database that lacks the games table is the last case, as it destroys the rows the
    // earlier checks need.
    ASSERT_EQ(sqlite3_exec(db.get(), "DROP TABLE games; CREATE TABLE other (x);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Library(path), "");
}

// A library whose pages were overwritten: what it gives is not trusted, and the read does not fail.
TEST(LutrisLibrary, DamagedLibraryGivesNothing) {
    const test_support::TempPrefix temp;
    const std::string path = temp.Root().string() + "/pga.db";
    {
        // The connection lives in this block alone, so the database is complete on disk and closed
        // before its bytes are overwritten.
        sqlite3* opened = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &opened), SQLITE_OK);
        const std::unique_ptr<sqlite3, CloseDb> db(opened);
        std::string sql = "CREATE TABLE games (name TEXT, directory TEXT, configpath TEXT);";
        // 400 rows of a little over 200 bytes come to more than 80,000 bytes, about twenty pages,
        // so the pages damaged below lie well inside the table.
        for (int i = 0; i < 400; ++i) {
            sql += "INSERT INTO games VALUES ('" + std::string(200, 'n') + "', '/g', 'c" + std::to_string(i) +
                   "');";
        }
        ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Opening for both reading and writing keeps the existing content; writing alone would
    // truncate the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite's default page size; the offsets below count in it.
    constexpr std::size_t kPage = 4096;
    // Skips 12,288 bytes and then overwrites 16,384. The first three pages survive, with the
    // header and the schema on page one, so the file still opens as a database and the damage is
    // met while reading rows.
    file.seekp(static_cast<std::streamoff>(kPage * 3));
    file << std::string(kPage * 4, '\xff');
    // Flushes the damage to disk before the library is read.
    file.close();
    // Rows on the undamaged pages are not returned either: a read that breaks off partway gives
    // nothing rather than a part.
    EXPECT_EQ(Library(path), "");
}

} // namespace
