/*
 * Checks the versioned copy of client files at four levels: splitting a text into lines, rewriting
 * one line, rewriting a whole UTF-16 text, and copying a file inside a throwaway prefix. The first
 * three are tables of input and expected result that touch no file. The last writes a source
 * through its host path, runs the copy on the matching Windows paths and compares the bytes left
 * on disk. The tables fix the rules for breaks, NULs and headers, and the file tests add what only
 * a file system can show, such as a missing source or a read-only target.
 */
#include "client_files/versioned_copy.h"
#include "platform/errors.h"
#include "temp_prefix.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using client_files::CopyClientFile;

struct SplitCase {
    // The row's name becomes part of the test's name, so it must be unique in its table and hold
    // only letters, digits and underscores.
    const char* name;
    // A std::string, so that a row can hold a NUL. Such rows need the s suffix: "a\nb\0c\nd"s
    // keeps all seven bytes, while the plain literal would end after b and pass without testing
    // the NUL.
    std::string text;
    // Views of string literals, which live as long as the program, so the table may keep them
    // without owning the text.
    std::vector<std::string_view> lines;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, FollowsTheInputTextRules) {
    EXPECT_EQ(client_files::SplitLines(GetParam().text), GetParam().lines);
}

// CR LF counts as one break, and a CR or LF outside such a pair as one break each. In "a\n\rb" the
// LF ends "a" and the CR ends an empty line, which leaves "b": three lines. In "a\r\r\nb" the
// first CR stands alone and the second pairs with the LF, again three lines. A break ends a line
// but opens none, so a final one adds nothing.
INSTANTIATE_TEST_SUITE_P(TextRules, SplitLinesTest,
                         testing::Values(SplitCase{"EmptyText", "", {}},
                                         SplitCase{"OneCrLfIsOneEmptyLine", "\r\n", {""}},
                                         SplitCase{"NoFinalBreak", "a\nb", {"a", "b"}},
                                         SplitCase{"FinalBreakStartsNoLine", "a\r\nb\r\n", {"a", "b"}},
                                         SplitCase{"LoneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}},
                                         SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                         SplitCase{"CrCrLfIsTwoBreaks", "a\r\r\nb", {"a", "", "b"}},
                                         SplitCase{"TextEndsAtNul", "a\nb\0c\nd"s, {"a", "b"}},
                                         SplitCase{"NulFirstGivesNothing", "\0abc"s, {}}),
                         [](const testing::TestParamInfo<SplitCase>& row) { return row.param.name; });

struct RewriteCase {
    const char* name;
    std::string line;
    // Decides whether the bytes EF BB BF before a header are passed over. With true the header
    // behind them is found and the mark is kept; with false the mark is ordinary text and the line
    // stays as it is.
    bool firstLine;
    std::string expected; // for the version 223
};

class RewriteLineTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteLineTest, RewritesOnlyClientSectionHeaders) {
    EXPECT_EQ(client_files::RewriteLine(GetParam().line, "223", GetParam().firstLine), GetParam().expected);
}

// The old version runs from the prefix to the first dot or closing bracket, or to the end of the
// line, whatever its width. In "[KorboClient222]x.y" the bracket comes before the dot, so only 222
// is replaced and "]x.y" survives. Blanks before a header are dropped, but any other text before
// it means the line is no header.
INSTANTIATE_TEST_SUITE_P(
    Headers, RewriteLineTest,
    testing::Values(
        RewriteCase{"Header", "[KorboClient222.Settings]", false, "[KorboClient223.Settings]"},
        RewriteCase{"LeadingBlanksDropped", " \t [KorboClient222.Settings]", false,
                    "[KorboClient223.Settings]"},
        RewriteCase{"KeyValueUnchanged", "Name=Value", false, "Name=Value"},
        RewriteCase{"OtherCaseUnchanged", "[korboclient222.Settings]", false, "[korboclient222.Settings]"},
        RewriteCase{"HeaderWithoutDotKeepsBracket", "[KorboClient222]", false, "[KorboClient223]"},
        RewriteCase{"HeaderWithoutDotOrBracket", "[KorboClient222", false, "[KorboClient223"},
        RewriteCase{"ValueMentioningPrefixUnchanged", "a.b=[KorboClient222.X]", false,
                    "a.b=[KorboClient222.X]"},
        RewriteCase{"CommentMentioningPrefixUnchanged", "; [KorboClient222.X]", false,
                    "; [KorboClient222.X]"},
        RewriteCase{"OldVersionOfAnyWidth", "[KorboClient99.X]", false, "[KorboClient223.X]"},
        RewriteCase{"EverythingAfterVersionKept", "[KorboClient222.A.B] ; x", false,
                    "[KorboClient223.A.B] ; x"},
        RewriteCase{"BracketBeforeDot", "[KorboClient222]x.y", false, "[KorboClient223]x.y"},
        RewriteCase{"ByteOrderMarkKeptOnFirstLine", "\xEF\xBB\xBF[KorboClient222.X]", true,
                    "\xEF\xBB\xBF[KorboClient223.X]"},
        RewriteCase{"ByteOrderMarkOnlyCountsOnFirstLine", "\xEF\xBB\xBF[KorboClient222.X]", false,
                    "\xEF\xBB\xBF[KorboClient222.X]"},
        RewriteCase{"OtherBytesKept", "[KorboClient222.\xE9t\xE9]", false, "[KorboClient223.\xE9t\xE9]"}),
    [](const testing::TestParamInfo<RewriteCase>& row) { return row.param.name; });

// A UTF-16LE file: the mark FF FE, then `units`, each low byte first.
std::string Utf16File(std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : units) {
        // Shifting and masking fix the byte order whatever the host's own is: U+012E becomes 2E
        // 01.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Neither text includes the file's own FF FE, since Utf16File puts it before both. A U+FEFF
// written in a row is therefore a further mark inside the text.
struct Utf16Case {
    const char* name;
    std::u16string source;
    std::u16string expected; // for the version 223
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the row.
void PrintTo(const Utf16Case& row, std::ostream* out) {
    *out << row.name;
}

class Utf16RewriteTest : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16RewriteTest, AppliesTheTextRulesToUnits) {
    // Const, so neither of the two calls below can change what the other one reads.
    const std::string file = Utf16File(GetParam().source);
    // Expected texts end in CR LF even where the source has no final break, because each line
    // written gets its own.
    EXPECT_EQ(client_files::RewriteUtf16Text(file, "223"), Utf16File(GetParam().expected));
    // Must agree with the call above on each row. In GrowingLinesAfterShorterHeader the header
    // shrinks from 21 units to 20 with its break; after x=1 both sides stand at 25, and y=2 would
    // take the copy to 30 with only 29 units read. That is where writing over the source has to
    // stop.
    EXPECT_EQ(client_files::RewriteUtf16TextInPlace(file, "223"), Utf16File(GetParam().expected));
}

// Each unit counts whole: one whose low byte is a blank or "." is neither.
INSTANTIATE_TEST_SUITE_P(
    Utf16, Utf16RewriteTest,
    testing::Values(Utf16Case{"MarkBeforeFirstHeaderKept", u"\uFEFF \t[KorboClient222.A]",
                              u"\uFEFF[KorboClient223.A]\r\n"},
                    Utf16Case{"MarkOnlyCountsOnFirstLine", u"x\r\n\uFEFF[KorboClient222.A]\r\n",
                              u"x\r\n\uFEFF[KorboClient222.A]\r\n"},
                    Utf16Case{"BracketBeforeDot", u"[KorboClient222]x.y", u"[KorboClient223]x.y\r\n"},
                    Utf16Case{"OtherCaseUnchanged", u"[korboclient222.A]", u"[korboclient222.A]\r\n"},
                    Utf16Case{"UnitEndingInDotIsPartOfTheVersion", u"[KorboClient22\u012e2.A]",
                              u"[KorboClient223.A]\r\n"},
                    Utf16Case{"UnitEndingInBlankIsNoBlank", u"\u0120[KorboClient222.A]\r\n",
                              u"\u0120[KorboClient222.A]\r\n"},
                    // The rewrite in place: a shorter header moves the later lines back, and once the copy
                    // would overtake the unread part it goes on in a new buffer.
                    Utf16Case{"ShorterHeaderMovesLaterLines",
                              u"[KorboClient1000.A]\r\nx=1\r\n[KorboClient99.B]\r\n",
                              u"[KorboClient223.A]\r\nx=1\r\n[KorboClient223.B]\r\n"},
                    Utf16Case{"GrowingLinesAfterShorterHeader", u"[KorboClient1000.A]\r\nx=1\ny=2\nz=3\r\n",
                              u"[KorboClient223.A]\r\nx=1\r\ny=2\r\nz=3\r\n"}),
    [](const testing::TestParamInfo<Utf16Case>& row) { return row.param.name; });

// File-level behaviour through the real file system of a throwaway prefix.
class CopyClientFileTest : public testing::Test {
protected:
    // Must stay declared before system_, whose initializer calls it: members are initialized in
    // the order of declaration.
    test_support::TempPrefix prefix_;
    fs::path system_ = prefix_.MakeSystemFolder();

    // WinPath and Host name the same file in two ways. The copy is given the Windows path, while
    // the test reads and writes the bytes through the host path.
    static std::string WinPath(const char* name) { return "C:\\UT\\System\\"s + name; }
    fs::path Host(const char* name) const { return system_ / name; }
};

struct CopyCase {
    const char* name;
    std::string source;
    std::string target;
};

// Takes its parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class CopyTextTest : public CopyClientFileTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTextTest, WritesRewrittenLinesWithCrLf) {
    test_support::WriteBytes(Host("KorboClient222.ini"), GetParam().source);
    EXPECT_TRUE(
        CopyClientFile(prefix_.Space(), WinPath("KorboClient222.ini"), WinPath("KorboClient223.ini"), "223"));
    EXPECT_EQ(test_support::ReadBytes(Host("KorboClient223.ini")), GetParam().target);
    // The source file must keep its bytes even though the copy is built over the text read from
    // it.
    EXPECT_EQ(test_support::ReadBytes(Host("KorboClient222.ini")), GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CopyTextTest,
    testing::Values(CopyCase{"EmptySourceGivesEmptyTarget", "", ""},
                    CopyCase{"LfOnlyWithoutFinalBreak", "[KorboClient222.A]\nx=1\n[Other]\ny=2",
                             "[KorboClient223.A]\r\nx=1\r\n[Other]\r\ny=2\r\n"},
                    CopyCase{"TextAfterNulDropped", "[KorboClient222.A]\r\nx=1\0junk\r\n"s,
                             "[KorboClient223.A]\r\nx=1\r\n"},
                    CopyCase{"MixedBreaksBecomeCrLf", "a\rb\n\rc\r\n", "a\r\nb\r\n\r\nc\r\n"},
                    // The copy is built over the source's own bytes while it fits in front of the
                    // unread part: a shorter header moves the lines after it back ...
                    CopyCase{"ShorterHeaderMovesLaterLines",
                             "[KorboClient1000.A]\r\nx=1\r\n[KorboClient99.B]\r\n",
                             "[KorboClient223.A]\r\nx=1\r\n[KorboClient223.B]\r\n"},
                    // ... and once the copy would overtake the unread part, it continues elsewhere.
                    CopyCase{"GrowingLinesAfterShorterHeader", "[KorboClient1000.A]\r\nx=1\ny=2\nz=3\r\n",
                             "[KorboClient223.A]\r\nx=1\r\ny=2\r\nz=3\r\n"}),
    [](const testing::TestParamInfo<CopyCase>& row) { return row.param.name; });

// Source and target are one file, so the text has to be read before the target is replaced. The
// version stays 222, which leaves the dropped blanks and the CR LF breaks as the only changes; the
// second line begins with x= and is no header.
TEST_F(CopyClientFileTest, CopyOntoItselfRewritesInPlace) {
    test_support::WriteBytes(Host("KorboClient222.ini"), "  [KorboClient222.A]\nx=[KorboClient222.B]\n");
    EXPECT_TRUE(
        CopyClientFile(prefix_.Space(), WinPath("KorboClient222.ini"), WinPath("KorboClient222.ini"), "222"));
    EXPECT_EQ(test_support::ReadBytes(Host("KorboClient222.ini")),
              "[KorboClient222.A]\r\nx=[KorboClient222.B]\r\n");
}

TEST_F(CopyClientFileTest, ExistingTargetIsReplacedWhole) {
    test_support::WriteBytes(Host("KorboClient222.ini"), "[KorboClient222.A]\n");
    // Far longer than the 20 bytes that replace it, so writing over the old file without cutting
    // it would leave a tail of x behind.
    test_support::WriteBytes(Host("KorboClient223.ini"), std::string(10000, 'x'));
    EXPECT_TRUE(
        CopyClientFile(prefix_.Space(), WinPath("KorboClient222.ini"), WinPath("KorboClient223.ini"), "223"));
    EXPECT_EQ(test_support::ReadBytes(Host("KorboClient223.ini")), "[KorboClient223.A]\r\n");
}

TEST_F(CopyClientFileTest, MissingSourceRaisesOpenErrorAndCreatesNoTarget) {
    try {
        CopyClientFile(prefix_.Space(), WinPath("KorboClient221.ini"), WinPath("KorboClient223.ini"), "223");
        // Only records a failure and goes on. An exception of another type is not caught below and
        // fails the test as well.
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFOpenError& e) {
        // The message names the Windows path the caller passed, not the host path behind it.
        EXPECT_STREQ(e.what(), "Cannot open file C:\\UT\\System\\KorboClient221.ini");
    }
    EXPECT_FALSE(fs::exists(Host("KorboClient223.ini")));
}

TEST_F(CopyClientFileTest, ReadOnlyTargetRaisesCreateErrorAndStaysAsItWas) {
    test_support::WriteBytes(Host("KorboClient222.ini"), "[KorboClient222.A]\n");
    test_support::WriteBytes(Host("KorboClient223.ini"), "old");
    // Replaces all permission bits, leaving the owner read access and nobody write access.
    fs::permissions(Host("KorboClient223.ini"), fs::perms::owner_read);
    try {
        CopyClientFile(prefix_.Space(), WinPath("KorboClient222.ini"), WinPath("KorboClient223.ini"), "223");
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file C:\\UT\\System\\KorboClient223.ini");
    }
    EXPECT_EQ(test_support::ReadBytes(Host("KorboClient223.ini")), "old");
    // Exactly the source and the old target: a temporary file left beside them would make it
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(system_), fs::directory_iterator()), 2);
}

} // namespace
