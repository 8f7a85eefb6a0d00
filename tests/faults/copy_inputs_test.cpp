// The versioned copy on inputs at the edges: huge files and lines, NUL bytes, names that are not plain ASCII,
// and a target that is a symbolic link. Each row copies KorboClient222.ini (or the file it names) to
// KorboClient223.ini the way the window does, through the registry and the listing.
#include "client_files/client_folder.h"
#include "client_files/versioned_copy.h"
#include "game_search/game_search.h"
#include "temp_prefix.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test_support::ReadBytes;
using test_support::WriteBytes;

// Runs one parameterised test body for every row: arrange lays out files in a temporary prefix,
// the game search and the listing find the source, the copy writes the target, and check reads the
// result back from the host folder. Rows and test share the fixture's system_, which arrange may
// point elsewhere, so the search has to come after it. Large inputs are pairs of RepeatedText
// values, the source and its expected copy, with equal counts. The expected texts state the copy's
// rules: the version in a section name changes, lines end in CR LF, and the text stops at the
// first NUL.
constexpr std::size_t kMiB = std::size_t{1024} * 1024;

// head, `count` times block, tail: written piece by piece, so a test never holds a file this large itself.
struct RepeatedText {
    std::string head;
    std::string block;
    std::size_t count = 0;
    std::string tail;

    // An ASSERT leaves only this function, so after a failed write the calling row still goes on
    // to the search and the copy.
    void WriteTo(const fs::path& file) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << head;
        for (std::size_t i = 0; i < count; ++i) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        out << tail;
        ASSERT_TRUE(out.good()) << file;
    }

    // Compares the file with this text piece by piece; the first difference fails.
    void ExpectIn(const fs::path& file) const {
        // The size comes first: with equal sizes no later read can run short, and extra bytes
        // after the tail, which the reads would not notice, fail here.
        ASSERT_EQ(fs::file_size(file), head.size() + count * block.size() + tail.size()) << file;
        std::ifstream in(file, std::ios::binary);
        std::string piece;
        // Returns an AssertionResult because ASSERT macros work only in functions returning void.
        // The one buffer is reused for all pieces, so memory stays near the size of the largest
        // piece. An empty piece reads nothing and matches, as for a text without a tail.
        const auto expectNext = [&](const std::string& expected, const std::string& what) {
            piece.resize(expected.size());
            in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
            return piece == expected ? testing::AssertionSuccess() : testing::AssertionFailure() << what;
        };
        ASSERT_TRUE(expectNext(head, "head differs"));
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(expectNext(block, "block " + std::to_string(i) + " differs"));
        }
        ASSERT_TRUE(expectNext(tail, "tail differs"));
    }
};

// Breaks a circle: InputCase names the fixture in its function types, while the fixture's base
// class needs InputCase.
class CopyInputTest;

struct InputCase {
    const char* name;
    // Runs before the search and may rewrite system.reg or change system_.
    std::function<void(CopyInputTest&)> arrange;
    // Must equal a listed name byte for byte, also when it is not valid UTF-8.
    std::string sourceName;
    std::function<void(CopyInputTest&)> check;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const InputCase& row, std::ostream* out) {
    *out << row.name;
}

class CopyInputTest : public testing::TestWithParam<InputCase> {
public:
    // Declared before system_, whose initialiser calls it; members are initialised in order of
    // declaration. Both are public because the rows' lambdas are not members of the fixture.
    test_support::TempPrefix prefix_;
    fs::path system_ = prefix_.MakeSystemFolder();

    // Gives the host path of a file. The copy itself gets Windows paths such as C:\...\System, so
    // the checks reach the same file by a separate way.
    fs::path Host(const std::string& name) const { return system_ / name; }
};

TEST_P(CopyInputTest, CopiesTheRewrittenText) {
    GetParam().arrange(*this);
    const game_search::GameFolder game = game_search::FindGame(platform::SearchEnvironment::OfProcess());
    const std::string& systemPath = game.systemPath;
    const std::vector<std::string> listed = client_files::ListClientFiles(game.files, systemPath);
    // An unlisted source ends the test here, before the copy and the row's check.
    ASSERT_NE(std::find(listed.begin(), listed.end(), GetParam().sourceName), listed.end()) << "not listed";

    // EXPECT rather than ASSERT, so that the row's check still shows what is in the target when
    // the copy reports failure.
    EXPECT_TRUE(client_files::CopyClientFile(
        game.files, client_files::ClientFilePath(systemPath, GetParam().sourceName),
        client_files::ClientFilePath(systemPath, client_files::GetTargetFileName("223")), "223"));
    GetParam().check(*this);
}

// Entries of a folder by name, to show that no temporary file was left beside a target.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, so they are sorted before a comparison
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The version stands before 50 MiB without a line break, and After=1 shows that reading goes on
// behind the long line. The source has 16 + 52,428,800 + 9 bytes.
const RepeatedText kFiftyMegabyteLine{"[KorboClient222.", std::string(kMiB, 'x'), 50, "]\nAfter=1"};
// Three bytes longer than the source: one CR for the existing line break and a whole CR LF after
// After=1, which had none.
const RepeatedText kFiftyMegabyteLineCopied{"[KorboClient223.", std::string(kMiB, 'x'), 50,
                                            "]\r\nAfter=1\r\n"};

// With "\n" a section is 2048 bytes: 26 for the heading, ten keys of 126 and six of 127. With
// "\r\n" its 17 lines make it 2065.
std::string Section(const std::string& version, const std::string& lineBreak) {
    std::string text = "[KorboClient" + version + ".Settings]" + lineBreak;
    for (int key = 0; key < 16; ++key) {
        text +=
            "Key" + std::to_string(key) + "=" + std::string(120, static_cast<char>('a' + key)) + lineBreak;
    }
    return text;
}
// 64 sections a block keeps the test's own writing and comparing cheap next to the copy it checks.
std::string Sections(const std::string& version, const std::string& lineBreak) {
    std::string text;
    for (int i = 0; i < 64; ++i) {
        text += Section(version, lineBreak);
    }
    return text;
}
// Counted from the source block: 64 sections of 2048 bytes are 128 KiB, so 200 MiB takes 1600
// blocks. The expected copy needs this same count although its blocks are larger.
const std::size_t kBlocks = 200 * kMiB / Sections("222", "\n").size();
// The first line holds no version, so only its line break may change. No tail is needed, since the
// last block already ends its line.
const RepeatedText kTwoHundredMegabytes{"; big\n", Sections("222", "\n"), kBlocks, ""};
const RepeatedText kTwoHundredMegabytesCopied{"; big\r\n", Sections("223", "\r\n"), kBlocks, ""};

// A name with blanks, brackets and a Latin-1 byte (not UTF-8), as an old file may carry.
const std::string kOddName = "KorboClient 222 [alt] \xE9.ini";

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CopyInputTest,
    testing::Values(
        InputCase{
            "SingleFiftyMegabyteLine",
            [](CopyInputTest& fixture) { kFiftyMegabyteLine.WriteTo(fixture.Host("KorboClient222.ini")); },
            "KorboClient222.ini",
            [](CopyInputTest& fixture) {
                kFiftyMegabyteLineCopied.ExpectIn(fixture.Host("KorboClient223.ini"));
            }},
        InputCase{
            "TwoHundredMegabyteSource",
            [](CopyInputTest& fixture) { kTwoHundredMegabytes.WriteTo(fixture.Host("KorboClient222.ini")); },
            "KorboClient222.ini",
            [](CopyInputTest& fixture) {
                kTwoHundredMegabytesCopied.ExpectIn(fixture.Host("KorboClient223.ini"));
            }},
        InputCase{"TextEndsAtNulByte",
                  [](CopyInputTest& fixture) {
                      // The s suffix keeps the bytes behind the NUL; as a plain C string the
                      // literal would end there and the second section would never reach the file.
                      WriteBytes(fixture.Host("KorboClient222.ini"),
                                 "[KorboClient222.A]\r\nx=1\0[KorboClient222.B]\r\n"s);
                  },
                  "KorboClient222.ini",
                  [](CopyInputTest& fixture) {
                      // Section B is gone, and x=1, which the NUL cut off before any line break,
                      // still gets one.
                      EXPECT_EQ(ReadBytes(fixture.Host("KorboClient223.ini")),
                                "[KorboClient223.A]\r\nx=1\r\n");
                  }},
        InputCase{
            "NulFirstGivesEmptyTarget",
            [](CopyInputTest& fixture) {
                // With no text before the NUL there is no line to end, so the target has no CR LF
                // either, and the copy must still report success.
                WriteBytes(fixture.Host("KorboClient222.ini"), "\0[KorboClient222.A]\r\n"s);
            },
            "KorboClient222.ini",
            [](CopyInputTest& fixture) { EXPECT_EQ(ReadBytes(fixture.Host("KorboClient223.ini")), ""); }},
        // Wine writes the folder's é as \xe9; the host folder holds it in UTF-8.
        InputCase{"NamesWithBlanksBracketsAndOtherBytes",
                  [](CopyInputTest& fixture) {
                      // system.reg doubles each backslash and the C++ literal doubles it again,
                      // hence four.
                      fixture.prefix_.WriteSystemReg(
                          "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\"
                          "UnrealTournament]\n\"Folder\"=\"C:\\\\Games [GOTY]\\\\Unreal "
                          "Tournament \\xe9t\\xe9\"\n");
                      // Must precede the writes below, since Host() builds its paths from system_.
                      fixture.system_ = fixture.prefix_.DriveC() / "Games [GOTY]" /
                                        "Unreal Tournament \xC3\xA9t\xC3\xA9" / "System";
                      fs::create_directories(fixture.system_);
                      WriteBytes(fixture.Host(kOddName), "[KorboClient222.\xE9]\nName=\xE9t\xE9\n");
                  },
                  kOddName,
                  [](CopyInputTest& fixture) {
                      // The registry's \xe9 arrives as the two UTF-8 bytes C3 A9, matching the
                      // folder's name on the host.
                      EXPECT_EQ(game_search::FindGame(platform::SearchEnvironment::OfProcess()).systemPath,
                                "C:\\Games [GOTY]\\Unreal Tournament \xC3\xA9t\xC3\xA9\\System");
                      // File contents are not converted: the single byte E9 stays as it is, and
                      // only the version and the line breaks differ.
                      EXPECT_EQ(ReadBytes(fixture.Host("KorboClient223.ini")),
                                "[KorboClient223.\xE9]\r\nName=\xE9t\xE9\r\n");
                      EXPECT_EQ(ReadBytes(fixture.Host(kOddName)), "[KorboClient222.\xE9]\nName=\xE9t\xE9\n");
                  }},
        // The file the link points to is replaced, so the link keeps working and stays a link.
        InputCase{"TargetIsSymbolicLink",
                  [](CopyInputTest& fixture) {
                      WriteBytes(fixture.Host("KorboClient222.ini"), "[KorboClient222.A]\n");
                      fs::create_directory(fixture.system_.parent_path() / "Shared");
                      WriteBytes(fixture.system_.parent_path() / "Shared" / "KorboClient223.ini", "old");
                      // Mode 0640 differs from the 0644 that a new file gets under the common
                      // umask 022, so a lost mode shows in the check.
                      fs::permissions(fixture.system_.parent_path() / "Shared" / "KorboClient223.ini",
                                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
                      // A relative target is resolved from the link's own folder, System, not from
                      // the working directory.
                      fs::create_symlink("../Shared/KorboClient223.ini", fixture.Host("KorboClient223.ini"));
                  },
                  "KorboClient222.ini",
                  [](CopyInputTest& fixture) {
                      const fs::path shared = fixture.system_.parent_path() / "Shared";
                      // Must hold before read_symlink, which throws on anything but a link.
                      ASSERT_TRUE(fs::is_symlink(fixture.Host("KorboClient223.ini")));
                      EXPECT_EQ(fs::read_symlink(fixture.Host("KorboClient223.ini")),
                                "../Shared/KorboClient223.ini");
                      EXPECT_EQ(ReadBytes(shared / "KorboClient223.ini"), "[KorboClient223.A]\r\n");
                      EXPECT_EQ(fs::status(shared / "KorboClient223.ini").permissions(),
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
                      // Both folders are listed, as a leftover could lie beside the file or beside
                      // the link.
                      EXPECT_EQ(Names(shared), std::vector<std::string>{"KorboClient223.ini"});
                      EXPECT_EQ(Names(fixture.system_),
                                (std::vector<std::string>{"KorboClient222.ini", "KorboClient223.ini"}));
                  }},
        // As on Windows, writing through a link whose file is missing creates that file.
        InputCase{"DanglingLinkGetsItsFile",
                  [](CopyInputTest& fixture) {
                      WriteBytes(fixture.Host("KorboClient222.ini"), "[KorboClient222.A]\n");
                      fs::create_symlink("KorboClient223.real", fixture.Host("KorboClient223.ini"));
                  },
                  "KorboClient222.ini",
                  [](CopyInputTest& fixture) {
                      // is_symlink looks at the link itself and would be true even if its file
                      // were still missing; the read below shows that the file now exists.
                      ASSERT_TRUE(fs::is_symlink(fixture.Host("KorboClient223.ini")));
                      EXPECT_EQ(ReadBytes(fixture.Host("KorboClient223.ini")), "[KorboClient223.A]\r\n");
                  }}),
    [](const testing::TestParamInfo<InputCase>& row) { return row.param.name; });

} // namespace
