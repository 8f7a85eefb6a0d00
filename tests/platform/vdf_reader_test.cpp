// Steam's KeyValues text as libraryfolders.vdf holds it: which folders are read out, and which texts are
// refused.
#include "launchers/vdf_reader.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::wine::LibraryFolderPaths;
using platform::wine::ParseVdf;

// A refused text and a text without libraries both show as an empty `expected`, because
// LibraryFolderPaths gives back just the list.
struct LibraryRow {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

void PrintTo(const LibraryRow& row, std::ostream* out) {
    *out << row.name;
}

// The refused rows guard against partial results: where the text is cut off after "/mnt/a", or has
// one closing brace too many, the path already seen must not be returned. Key names match in any
// case, and a closing quote is enough to end a token, so "PATH""/mnt/a" is a key and its value.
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

// GoogleTest puts this into the test's name, which allows letters, digits and underscores and no
// duplicates within a suite.
std::string RowName(const testing::TestParamInfo<LibraryRow>& row) {
    return row.param.name;
}

class VdfLibraries : public testing::TestWithParam<LibraryRow> {};

TEST_P(VdfLibraries, ListsTheFolders) {
    EXPECT_EQ(LibraryFolderPaths(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, VdfLibraries, testing::ValuesIn(kLibraryRows), RowName);

TEST(VdfDepth, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    // Opens `depth` blocks, puts one pair in the innermost and closes them all, so the text is
    // valid apart from its depth.
    const auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) {
            text += "\"k\" { ";
        }
        text += "\"a\" \"b\"";
        return text + std::string(depth, '}');
    };
    // The two calls stand on either side of the limit: kVdfMaxDepth blocks are still read, one
    // more is not. A change to the constant moves both along.
    EXPECT_TRUE(ParseVdf(nested(platform::wine::kVdfMaxDepth)).has_value());
    EXPECT_FALSE(ParseVdf(nested(platform::wine::kVdfMaxDepth + 1)).has_value());
    // Far deeper than any stack would take if the reader recursed.
    EXPECT_FALSE(ParseVdf(nested(1'000'000)).has_value());
}

} // namespace
