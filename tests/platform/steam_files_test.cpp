// Steam's KeyValues text as libraryfolders.vdf holds it: which folders are read out, and which texts are
// refused.
#include "platform/steam_files.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::steam::LibraryFolderPaths;
using platform::steam::ParseVdf;

// An empty `expected` stands both for a text that is refused and for one that is read but lists no
// folder. The table cannot tell the two apart, so a row's name says which is meant.
struct LibraryRow {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

// GoogleTest finds this through the type's own namespace, so it has to stay in the same namespace
// as the row. Without it a failure would print the bytes of the struct.
void PrintTo(const LibraryRow& row, std::ostream* out) {
    *out << row.name;
}

const LibraryRow kLibraryRows[] = {
    {"CurrentFormat",
     "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/ann/.local/share/"
     "Steam\"\n\t\t\"label\"\t\t\"\"\n"
     "\t\t\"apps\"\n\t\t{\n\t\t\t\"13240\"\t\t\"1\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/"
     "games\"\n\t}\n}\n",
     {"/home/ann/.local/share/Steam", "/mnt/games"}},
    {"OldFormatSkipsBookkeeping",
     "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n\t\"ContentStatsID\"\t\t\"-1\"\n"
     "\t\"1\"\t\t\"/mnt/games\"\n\t\"2\"\t\t\"/mnt/more\"\n}\n",
     {"/mnt/games", "/mnt/more"}},
    {"CommentsBareTokensAndConditions",
     "// written by Steam\nlibraryfolders // the list\n{\n 0 { path /mnt/a [$LINUX] }\n \"1\" \"/mnt/b\" "
     "[$WIN32]\n}",
     {"/mnt/a", "/mnt/b"}},
    {"EscapesInQuotedStrings",
     R"("libraryfolders" { "0" { "path" "/mnt/say \"hi\"\\x\q" } })",
     {"/mnt/say \"hi\"\\x\\q"}},
    {"KeysIgnoreCaseAndNoSpaceIsNeeded", R"("LIBRARYFOLDERS"{"0"{"PATH""/mnt/a""label""x"}})", {"/mnt/a"}},
    {"EntryWithoutPathIsSkipped",
     R"("libraryfolders" { "0" { "label" "x" } "1" { "path" "/mnt/b" } })",
     {"/mnt/b"}},
    {"OtherTopLevelBlockIsNotTheList", R"("apps" { "0" { "path" "/mnt/a" } })", {}},
    {"TruncatedIsRefused", R"("libraryfolders" { "0" { "path" "/mnt/a" } )", {}},
    {"UnterminatedStringIsRefused", R"("libraryfolders" { "0" "/mnt/a)", {}},
    {"KeyWithoutValueIsRefused", R"("libraryfolders" { "0" })", {}},
    {"StrayClosingBraceIsRefused", R"("libraryfolders" { "0" "/mnt/a" } })", {}},
    {"BlockWithoutKeyIsRefused", R"({ "0" "/mnt/a" })", {}},
    {"Empty", "", {}},
};

// The result becomes part of the test's name, so row names must be unique within their table and
// hold only letters, digits or underscores.
std::string RowName(const testing::TestParamInfo<LibraryRow>& row) {
    return row.param.name;
}

class VdfLibraries : public testing::TestWithParam<LibraryRow> {};

TEST_P(VdfLibraries, ListsTheFolders) {
    EXPECT_EQ(LibraryFolderPaths(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, VdfLibraries, testing::ValuesIn(kLibraryRows), RowName);

// Here an empty `expected` covers a broken text, a missing installdir and a name that is turned
// down.
struct ManifestRow {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const ManifestRow& row, std::ostream* out) {
    *out << row.name;
}

// The name goes in without escaping, so a row must write it as it stands in the file: a\\b between
// the quotes is read as a\b. The view's length is kept, which lets a row put a NUL inside the
// name.
std::string Manifest(std::string_view installDir) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"13240\"\n\t\"installdir\"\t\t\"" + std::string(installDir) +
           "\"\n\t\"SizeOnDisk\"\t\t\"640462611\"\n}\n";
}

// Only a name that stays one folder under steamapps/common is taken, on Windows and on Linux.
const ManifestRow kManifestRows[] = {
    {"AsSteamWritesIt", Manifest("Unreal Tournament"), "Unreal Tournament"},
    {"KeysIgnoreCase", R"("appstate" { "INSTALLDIR" "UT" })", "UT"},
    {"DotsInsideANameAreKept", Manifest("U.T. GOTY"), "U.T. GOTY"},
    {"ParentFolder", Manifest(".."), ""},
    {"ParentFolderInAName", Manifest("UT..x"), ""},
    {"CurrentFolder", Manifest("."), ""},
    {"Slash", Manifest("a/b"), ""},
    {"Backslash", Manifest(R"(a\\b)"), ""},
    {"DriveColon", Manifest("C:UT"), ""},
    {"Nul", Manifest(std::string_view("UT\0x", 4)), ""},
    {"Empty", Manifest(""), ""},
    {"NoInstallDir", R"("AppState" { "appid" "13240" })", ""},
    {"InstallDirIsABlock", R"("AppState" { "installdir" { "a" "b" } })", ""},
    {"OutsideAppState", R"("Other" { "installdir" "UT" })", ""},
    {"Truncated", R"("AppState" { "installdir" "UT")", ""},
};

std::string ManifestRowName(const testing::TestParamInfo<ManifestRow>& row) {
    return row.param.name;
}

class AppManifests : public testing::TestWithParam<ManifestRow> {};

TEST_P(AppManifests, NamesTheInstallFolder) {
    EXPECT_EQ(platform::steam::AppInstallDir(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, AppManifests, testing::ValuesIn(kManifestRows), ManifestRowName);

TEST(VdfDepth, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    // Builds well-formed text with `depth` blocks inside one another: a depth of 2 gives "k" { "k"
    // { "a" "b"}}. As the braces balance at each depth, only the limit can make the reader refuse
    // it.
    const auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) {
            text += "\"k\" { ";
        }
        text += "\"a\" \"b\"";
        return text + std::string(depth, '}');
    };
    EXPECT_TRUE(ParseVdf(nested(platform::steam::kVdfMaxDepth)).has_value());
    EXPECT_FALSE(ParseVdf(nested(platform::steam::kVdfMaxDepth + 1)).has_value());
    // Far deeper than any stack would take if the reader recursed.
    EXPECT_FALSE(ParseVdf(nested(1'000'000)).has_value());
}

} // namespace
