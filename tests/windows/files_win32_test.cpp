/*
 * Runs the platform file calls, and the client-file operations that list, copy and remove
 * KorboClient files, against real folders on disk. The listing, comparing, removing and
 * open-failure checks are tables of rows fed to one test body; the replace and copy checks are
 * single tests with a shared fixture. Tests set the scene with the win32_test helpers and mostly
 * read the outcome back with them, so a mistake in the platform calls cannot hide itself. After a
 * replace or copy the names in the folder are usually compared as well, which would show a
 * temporary file left behind. Refusals are expected as exceptions of a stated type, with the old
 * target unharmed.
 */
#include "client_files/client_folder.h"
#include "client_files/versioned_copy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using win32_test::EntryNames;
using win32_test::ReadBytes;
using win32_test::WriteBytes;
using Names = std::vector<std::string>;

// The three name lists describe what is on disk before the call. `expected` is compared as a
// vector, so the order counts as much as the names.
struct ListingCase {
    const char* name;
    Names files;
    Names folders;
    Names hidden; // files made hidden and system
    Names expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a failed
// row; without it the struct would be dumped as raw bytes.
void PrintTo(const ListingCase& row, std::ostream* out) {
    *out << row.name;
}

class ListClientFilesWin32Test : public testing::TestWithParam<ListingCase> {
protected:
    // GoogleTest builds a new fixture object for each row, so no row sees the files of another.
    win32_test::TempFolder system_;
};

// Fills the folder from the row's three lists, then makes one listing call. Only names are
// compared, so the bytes written here do not affect the result.
TEST_P(ListClientFilesWin32Test, ListsMatchingEntriesGreatestFirst) {
    for (const auto& file : GetParam().files) {
        WriteBytes(system_ / file, "[KorboClient222.X]\r\n");
    }
    for (const auto& folder : GetParam().folders) {
        ASSERT_NE(CreateDirectoryA((system_ / folder).c_str(), nullptr), 0);
    }
    for (const auto& file : GetParam().hidden) {
        WriteBytes(system_ / file, "");
        // Attributes can be set only on a file that exists, hence after the write.
        win32_test::SetAttributes(system_ / file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }
    EXPECT_EQ(client_files::ListClientFiles({}, system_.Path()), GetParam().expected);
}

// Names sort downwards as text: 222 comes before 1000 because '2' is greater than '1', and
// KorboClientOld comes before KorboClient222 because letters sort after digits. The lower-case 225
// lands between 230 and 222, where a byte sort would put it first. The .inix name matters because
// a Windows wildcard with a three-letter extension can also match longer extensions through short
// 8.3 names; such a match must not reach the list.
INSTANTIATE_TEST_SUITE_P(
    Win32Catalogue, ListClientFilesWin32Test,
    testing::Values(ListingCase{"EmptyFolder", {}, {}, {}, {}},
                    ListingCase{"OnlyOtherFiles",
                                {"User.ini", "KorboClient222.int", "Korbo222.ini", "KorboClient222.ini.bak",
                                 "KorboClient222.inix"},
                                {},
                                {},
                                {}},
                    ListingCase{"SingleFile", {"KorboClient222.ini"}, {}, {}, {"KorboClient222.ini"}},
                    ListingCase{"SortIgnoresCaseDescending",
                                {"KorboClient222.ini", "KorboClient230.ini", "korboclient225.ini"},
                                {},
                                {},
                                {"KorboClient230.ini", "korboclient225.ini", "KorboClient222.ini"}},
                    ListingCase{"TextOrderNotNumeric",
                                {"KorboClient222.ini", "KorboClient1000.ini"},
                                {},
                                {},
                                {"KorboClient222.ini", "KorboClient1000.ini"}},
                    ListingCase{"PatternIgnoresCase", {"KORBOCLIENT224.INI"}, {}, {}, {"KORBOCLIENT224.INI"}},
                    ListingCase{"FoldersListedLikeFiles",
                                {"KorboClient222.ini"},
                                {"KorboClientOld.ini"},
                                {},
                                {"KorboClientOld.ini", "KorboClient222.ini"}},
                    ListingCase{"HiddenAndSystemFilesListed",
                                {"KorboClient222.ini"},
                                {},
                                {"KorboClient223.ini"},
                                {"KorboClient223.ini", "KorboClient222.ini"}}),
    [](const testing::TestParamInfo<ListingCase>& row) { return row.param.name; });

// The temporary folder exists but the parts below it do not: two levels are missing in the first
// path, one in the second. Both calls must answer with an empty list and not throw.
TEST(ListClientFilesWin32EdgeTest, MissingFolderGivesEmptyList) {
    win32_test::TempFolder folder;
    EXPECT_TRUE(client_files::ListClientFiles({}, folder / "NoSuchGame\\System").empty());
    EXPECT_TRUE(platform::FindFiles({}, folder / "NoSuchGame", "*").empty());
}

// `sign` is the expected result for (a, b) reduced to -1, 0 or 1, since the size of a comparison
// result carries no meaning.
struct CompareCase {
    const char* name;
    std::string a;
    std::string b;
    int sign;
};

void PrintTo(const CompareCase& row, std::ostream* out) {
    *out << row.name;
}

class CompareTextIgnoreCaseTest : public testing::TestWithParam<CompareCase> {};

// Each comparison counts as 0 or 1: 5 gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 gives 0.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Each pair is compared in both directions. A sort needs the two answers to be opposite, and a row
// expecting 0 must give 0 both ways.
TEST_P(CompareTextIgnoreCaseTest, OrdersAsTheUserLocaleDoes) {
    EXPECT_EQ(Sign(platform::CompareTextIgnoreCase(GetParam().a, GetParam().b)), GetParam().sign);
    EXPECT_EQ(Sign(platform::CompareTextIgnoreCase(GetParam().b, GetParam().a)), -GetParam().sign);
}

// Several rows fail under a plain byte comparison. 'k' (6B) is above 'K' (4B), so bytes would put
// korboclient225 after KorboClient230; E9, an accented e in code page 1252, is above 'f' (66). The
// `s` suffix on the NUL row keeps the bytes after the NUL, so a comparison that stopped there
// would see "a" twice and return 0.
INSTANTIATE_TEST_SUITE_P(
    Win32Catalogue, CompareTextIgnoreCaseTest,
    testing::Values(
        CompareCase{"SameLettersOtherCase", "KorboClient222.ini", "KORBOCLIENT222.INI", 0},
        CompareCase{"CaseIgnoredBeforeTheDifference", "korboclient225.ini", "KorboClient230.ini", -1},
        CompareCase{"DigitsCompareAsText", "KorboClient1000.ini", "KorboClient222.ini", -1},
        CompareCase{"PrefixSortsFirst", "KorboClient22", "KorboClient222", -1},
        CompareCase{"EmbeddedNulIsCompared", "a\0b"s, "a\0c"s, -1},
        // Locale order, not byte order: an accented letter sorts beside its base letter.
        CompareCase{"AccentedLetterBesideItsBase", "KorboClient\xE9.ini", "KorboClientf.ini", -1}),
    [](const testing::TestParamInfo<CompareCase>& row) { return row.param.name; });

// A folder counts as absent even when its name looks like a file's. The upper-case spelling must
// succeed because Windows looks names up without regard to case.
TEST(FileExistsWin32Test, OnlyFilesExist) {
    win32_test::TempFolder folder;
    WriteBytes(folder / "file.ini", "x");
    ASSERT_NE(CreateDirectoryA((folder / "dir.ini").c_str(), nullptr), 0);
    EXPECT_TRUE(platform::FileExists({}, folder / "file.ini"));
    EXPECT_TRUE(platform::FileExists({}, folder / "FILE.INI"));
    EXPECT_FALSE(platform::FileExists({}, folder / "dir.ini"));
    EXPECT_FALSE(platform::FileExists({}, folder / "missing.ini"));
}

struct RemoveCase {
    const char* name;
    DWORD attributes; // 0: no file made; FILE_ATTRIBUTE_DIRECTORY: a folder
    // The expected return value; it also decides whether the path must be gone afterwards.
    bool removed;
};

void PrintTo(const RemoveCase& row, std::ostream* out) {
    *out << row.name;
}

class RemoveClientFileWin32Test : public testing::TestWithParam<RemoveCase> {
protected:
    win32_test::TempFolder system_;
};

TEST_P(RemoveClientFileWin32Test, DeletesOnlyWhatWindowsLetsGo) {
    const std::string path = client_files::ClientFilePath(system_.Path(), "KorboClient222.ini");
    // The folder row is tested first because its value is also non-zero and would otherwise fall
    // into the file branch. A folder has to be created as one: SetFileAttributes cannot turn a
    // file into a directory.
    if (GetParam().attributes == FILE_ATTRIBUTE_DIRECTORY) {
        ASSERT_NE(CreateDirectoryA(path.c_str(), nullptr), 0);
    } else if (GetParam().attributes != 0) {
        WriteBytes(path, "x");
        win32_test::SetAttributes(path, GetParam().attributes);
    }
    EXPECT_EQ(client_files::RemoveClientFile({}, path), GetParam().removed);
    // Something must remain only if the row made it and the call did not remove it: the read-only
    // row gives true, the plain file false, and the missing file false because nothing was made.
    const bool present = GetParam().attributes != 0 && !GetParam().removed;
    EXPECT_EQ(win32_test::Attributes(path) != INVALID_FILE_ATTRIBUTES, present);
}

// Windows' DeleteFile refuses read-only files and folders but takes hidden files, and the rows
// hold RemoveClientFile to the same result: false, with the entry still there.
INSTANTIATE_TEST_SUITE_P(Win32Catalogue, RemoveClientFileWin32Test,
                         testing::Values(RemoveCase{"PlainFile", FILE_ATTRIBUTE_NORMAL, true},
                                         RemoveCase{"HiddenFile", FILE_ATTRIBUTE_HIDDEN, true},
                                         RemoveCase{"ReadOnlyFileStays", FILE_ATTRIBUTE_READONLY, false},
                                         RemoveCase{"FolderStays", FILE_ATTRIBUTE_DIRECTORY, false},
                                         RemoveCase{"MissingFile", 0, false}),
                         [](const testing::TestParamInfo<RemoveCase>& row) { return row.param.name; });

// Owns one file handle and closes it when the scope ends, including when a failed ASSERT returns
// early. A handle left open would keep the file locked for later steps and for the removal of the
// temporary folder.
class FileHandleGuard {
public:
    explicit FileHandleGuard(HANDLE handle) : handle_(handle) {}
    ~FileHandleGuard() {
        // CreateFile reports failure as INVALID_HANDLE_VALUE, not as null, so that is the value
        // meaning "nothing to close".
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    // A copy would close the same handle twice. Deleting the copy operations also leaves the class
    // without moves, so it must be constructed in place.
    FileHandleGuard(const FileHandleGuard&) = delete;
    FileHandleGuard& operator=(const FileHandleGuard&) = delete;
    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Stands in for another program holding the file. `share` states what others may do while this
// handle is open. OPEN_EXISTING means the file must be there already; otherwise the guard's
// IsValid() is false.
HANDLE OpenElsewhere(const std::string& path, DWORD access, DWORD share) {
    return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ReadFileContentsWin32Test : public testing::Test {
protected:
    win32_test::TempFolder folder_;
    // Built from folder_, so folder_ must stay declared before it: members are initialised in
    // declaration order.
    std::string path_ = folder_ / "KorboClient222.ini";
};

TEST_F(ReadFileContentsWin32Test, ReadsEveryByte) {
    // The `s` suffix keeps the text past its NUL. CR LF, NUL and a byte above 7F would each be
    // damaged by text-mode reading or C-string handling.
    std::string bytes = "[KorboClient222.A]\r\nx=\xE9\0\r\n"s;
    bytes += std::string(200000, 'y'); // more than one read
    WriteBytes(path_, bytes);
    EXPECT_EQ(platform::ReadFileContents({}, path_), bytes);
}

TEST_F(ReadFileContentsWin32Test, OthersReadingDoNotStopIt) {
    WriteBytes(path_, "abc");
    // Windows checks sharing both ways: the call under test may ask only for reading, as the
    // reader shares nothing else, and must itself allow the reader's access.
    FileHandleGuard reader(OpenElsewhere(path_, GENERIC_READ, FILE_SHARE_READ));
    ASSERT_TRUE(reader.IsValid());
    EXPECT_EQ(platform::ReadFileContents({}, path_), "abc");
}

// With both flags false nothing is made, which is the missing-file row.
struct OpenFailureCase {
    const char* name;
    bool makeFolder;     // the path is a folder
    bool openForWriting; // someone else has the file open for writing
};

void PrintTo(const OpenFailureCase& row, std::ostream* out) {
    *out << row.name;
}

// Takes the folder and path from the plain fixture and adds only the parameter. Deriving from
// TestWithParam as well would bring in testing::Test a second time.
class ReadFileContentsFailureTest : public ReadFileContentsWin32Test,
                                    public testing::WithParamInterface<OpenFailureCase> {};

TEST_P(ReadFileContentsFailureTest, RaisesCannotOpenFile) {
    if (GetParam().makeFolder) {
        ASSERT_NE(CreateDirectoryA(path_.c_str(), nullptr), 0);
    }
    // Lives outside the `if` so that the handle is still open during the read below; optional,
    // because just one row needs it.
    std::optional<FileHandleGuard> writer;
    if (GetParam().openForWriting) {
        WriteBytes(path_, "abc");
        // This handle shares both reading and writing, so it blocks nobody. The failure has to
        // come from the reading call, whose own sharing does not admit a writer.
        writer.emplace(OpenElsewhere(path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
        ASSERT_TRUE(writer->IsValid());
    }
    try {
        platform::ReadFileContents({}, path_);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFOpenError& e) {
        // The right side is a std::string, so the texts are compared and not two pointers.
        EXPECT_EQ(e.what(), "Cannot open file " + path_);
    }
}

INSTANTIATE_TEST_SUITE_P(Win32Files, ReadFileContentsFailureTest,
                         testing::Values(OpenFailureCase{"MissingFile", false, false},
                                         OpenFailureCase{"Folder", true, false},
                                         OpenFailureCase{"OpenForWritingElsewhere", false, true}),
                         [](const testing::TestParamInfo<OpenFailureCase>& row) { return row.param.name; });

class ReplaceFileContentsWin32Test : public testing::Test {
protected:
    win32_test::TempFolder folder_;
    std::string target_ = folder_ / "KorboClient223.ini";

    // Takes the path as an argument because the missing-folder test fails on a path other than
    // target_. The caller checks afterwards what is left on disk.
    void ExpectCannotCreate(const std::string& path) {
        try {
            platform::ReplaceFileContents({}, path, "new");
            ADD_FAILURE() << "no error raised";
        } catch (const platform::EFCreateError& e) {
            EXPECT_EQ(e.what(), "Cannot create file " + path);
        }
    }
};

// The five bytes include CR LF and a NUL, so a text-mode write or a C-string length would change
// them.
TEST_F(ReplaceFileContentsWin32Test, CreatesTheFileAndLeavesNothingElse) {
    platform::ReplaceFileContents({}, target_, "a\r\n\0b"s);
    EXPECT_EQ(ReadBytes(target_), "a\r\n\0b"s);
    EXPECT_EQ(EntryNames(folder_.Path()), Names{"KorboClient223.ini"});
}

// Overwriting in place without cutting the file would leave "short" followed by 9995 old x's.
TEST_F(ReplaceFileContentsWin32Test, ReplacesALongerFileWhole) {
    WriteBytes(target_, std::string(10000, 'x'));
    platform::ReplaceFileContents({}, target_, "short");
    EXPECT_EQ(ReadBytes(target_), "short");
    EXPECT_EQ(EntryNames(folder_.Path()), Names{"KorboClient223.ini"});
}

// Empty data still replaces: the old three bytes must go, and the call must not be treated as
// having nothing to do.
TEST_F(ReplaceFileContentsWin32Test, EmptyDataGivesAnEmptyFile) {
    WriteBytes(target_, "old");
    platform::ReplaceFileContents({}, target_, "");
    EXPECT_EQ(ReadBytes(target_), "");
}

TEST_F(ReplaceFileContentsWin32Test, HiddenTargetStaysHidden) {
    WriteBytes(target_, "old");
    win32_test::SetAttributes(target_, FILE_ATTRIBUTE_HIDDEN);
    platform::ReplaceFileContents({}, target_, "new");
    EXPECT_EQ(ReadBytes(target_), "new");
    // Tests the one bit, since Windows may set others, such as the archive bit, on the same file.
    EXPECT_NE(win32_test::Attributes(target_) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(ReplaceFileContentsWin32Test, ReadOnlyTargetIsLeftAlone) {
    WriteBytes(target_, "old");
    win32_test::SetAttributes(target_, FILE_ATTRIBUTE_READONLY);
    ExpectCannotCreate(target_);
    EXPECT_EQ(ReadBytes(target_), "old");
    // The read-only bit must survive too: clearing it to force the write and then failing would
    // leave the file changed.
    EXPECT_NE(win32_test::Attributes(target_) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(EntryNames(folder_.Path()), Names{"KorboClient223.ini"});
}

TEST_F(ReplaceFileContentsWin32Test, FolderOfThatNameIsLeftAlone) {
    ASSERT_NE(CreateDirectoryA(target_.c_str(), nullptr), 0);
    ExpectCannotCreate(target_);
    EXPECT_NE(win32_test::Attributes(target_) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(EntryNames(folder_.Path()), Names{"KorboClient223.ini"});
}

// The error names the whole path that was asked for, and the missing parent is not created on the
// way.
TEST_F(ReplaceFileContentsWin32Test, MissingFolderCannotBeCreated) {
    ExpectCannotCreate(folder_ / "NoSuchFolder\\KorboClient223.ini");
    EXPECT_TRUE(EntryNames(folder_.Path()).empty());
}

// Runs where the size of files is limited (scripts/windows-tests runs it under "ulimit -f"), so that the
// write stops short as on a full disk: the target stays as it was and no temporary file is left.
TEST_F(ReplaceFileContentsWin32Test, FailedWriteLeavesTargetAsItWas) {
    char limit[32] = {};
    // A result of 0 means the variable is not set, so no limit is known and the test cannot force
    // a short write.
    if (GetEnvironmentVariableA("KORBO_FILE_SIZE_LIMIT", limit, sizeof limit) == 0) {
        GTEST_SKIP() << "needs a file size limit, named in KORBO_FILE_SIZE_LIMIT (bytes)";
    }
    WriteBytes(target_, "old");
    // More than twice the limit, so the write cannot fit: a limit of 1000 gives 2001 bytes.
    const std::string data(2 * std::stoul(limit) + 1, 'x');
    try {
        platform::ReplaceFileContents({}, target_, data);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    const std::string content = ReadBytes(target_);
    // EXPECT_EQ would print the whole content on failure, possibly thousands of x's; the size is
    // enough.
    EXPECT_TRUE(content == "old") << "the target now holds " << content.size() << " bytes";
    EXPECT_EQ(EntryNames(folder_.Path()), Names{"KorboClient223.ini"});
}

// A target held open without delete sharing cannot be replaced; the move fails and nothing is lost.
TEST_F(ReplaceFileContentsWin32Test, TargetInUseIsLeftAlone) {
    WriteBytes(target_, "old");
    {
        // The inner block closes this handle before the target is read back below.
        FileHandleGuard reader(OpenElsewhere(target_, GENERIC_READ, FILE_SHARE_READ));
        ASSERT_TRUE(reader.IsValid());
        ExpectCannotCreate(target_);
    }
    EXPECT_EQ(ReadBytes(target_), "old");
    EXPECT_EQ(EntryNames(folder_.Path()), Names{"KorboClient223.ini"});
}

// The versioned copy end to end on Windows paths built as the window builds them.
class CopyClientFileWin32Test : public testing::Test {
protected:
    win32_test::TempFolder system_;
    std::string Path(const char* name) const { return client_files::ClientFilePath(system_.Path(), name); }
};

TEST_F(CopyClientFileWin32Test, WritesRewrittenCopyBesideTheSource) {
    // The source mixes what the copy has to tidy: bare LF endings, an indented section header and
    // a last line without an ending. The copy has CR LF throughout, no indent and the new number
    // in both headers.
    WriteBytes(Path("KorboClient222.ini"), "[KorboClient222.A]\nx=1\n  [KorboClient222]\ny=2");
    EXPECT_TRUE(client_files::CopyClientFile({}, Path("KorboClient222.ini"),
                                             Path(client_files::GetTargetFileName("223").c_str()), "223"));
    EXPECT_EQ(ReadBytes(Path("KorboClient223.ini")),
              "[KorboClient223.A]\r\nx=1\r\n[KorboClient223]\r\ny=2\r\n");
    // Newest name first, as in the listing tests. The extra parentheses keep the macro from
    // splitting the braced list at its comma.
    EXPECT_EQ(client_files::ListClientFiles({}, system_.Path()),
              (Names{"KorboClient223.ini", "KorboClient222.ini"}));
}

TEST_F(CopyClientFileWin32Test, CopyOntoItselfRewritesInPlace) {
    // Only a line that is itself a section header is renumbered; the bracketed text after "x="
    // keeps 222. The source has to be read before the same path is replaced, and the file name
    // stays as given even though its content now says 224.
    WriteBytes(Path("KorboClient222.ini"), " [KorboClient222.A]\nx=[KorboClient222.B]\n");
    EXPECT_TRUE(
        client_files::CopyClientFile({}, Path("KorboClient222.ini"), Path("KorboClient222.ini"), "224"));
    EXPECT_EQ(ReadBytes(Path("KorboClient222.ini")), "[KorboClient224.A]\r\nx=[KorboClient222.B]\r\n");
    EXPECT_EQ(EntryNames(system_.Path()), Names{"KorboClient222.ini"});
}

// GetSystemPath keeps a trailing backslash of the registry's folder (C:\UT\ gives C:\UT\\System); Windows
// takes the doubled separator as one.
TEST_F(CopyClientFileWin32Test, DoubledSeparatorFromATrailingBackslashWorks) {
    // CreateDirectory makes one level at a time, so the parent comes first.
    ASSERT_NE(CreateDirectoryA((system_ / "UT").c_str(), nullptr), 0);
    ASSERT_NE(CreateDirectoryA((system_ / "UT\\System").c_str(), nullptr), 0);
    // The literal's four backslashes are two in the path. The source is written through the
    // single-separator spelling, so both spellings must reach the same folder.
    const std::string systemPath = system_ / "UT\\\\System";
    WriteBytes(system_ / "UT\\System\\KorboClient222.ini", "[KorboClient222.A]\n");

    ASSERT_EQ(client_files::ListClientFiles({}, systemPath), Names{"KorboClient222.ini"});
    const std::string source = client_files::ClientFilePath(systemPath, "KorboClient222.ini");
    const std::string target = client_files::ClientFilePath(systemPath, "KorboClient223.ini");
    EXPECT_TRUE(platform::FileExists({}, source));
    EXPECT_TRUE(client_files::CopyClientFile({}, source, target, "223"));
    EXPECT_EQ(ReadBytes(system_ / "UT\\System\\KorboClient223.ini"), "[KorboClient223.A]\r\n");
    EXPECT_TRUE(client_files::RemoveClientFile({}, source));
    EXPECT_EQ(EntryNames(system_ / "UT\\System"), Names{"KorboClient223.ini"});
}

// The source is opened before the target is made, so a missing source leaves the folder empty.
TEST_F(CopyClientFileWin32Test, MissingSourceCreatesNoTarget) {
    try {
        client_files::CopyClientFile({}, Path("KorboClient221.ini"), Path("KorboClient223.ini"), "223");
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFOpenError& e) {
        EXPECT_EQ(e.what(), "Cannot open file " + Path("KorboClient221.ini"));
    }
    EXPECT_TRUE(EntryNames(system_.Path()).empty());
}

// The source reads well here and the target refuses, so the error is EFCreateError. Both names
// remain, with no third one beside them.
TEST_F(CopyClientFileWin32Test, ReadOnlyTargetStaysAsItWas) {
    WriteBytes(Path("KorboClient222.ini"), "[KorboClient222.A]\n");
    WriteBytes(Path("KorboClient223.ini"), "old");
    win32_test::SetAttributes(Path("KorboClient223.ini"), FILE_ATTRIBUTE_READONLY);
    EXPECT_THROW(
        client_files::CopyClientFile({}, Path("KorboClient222.ini"), Path("KorboClient223.ini"), "223"),
        platform::EFCreateError);
    EXPECT_EQ(ReadBytes(Path("KorboClient223.ini")), "old");
    EXPECT_EQ(EntryNames(system_.Path()), (Names{"KorboClient222.ini", "KorboClient223.ini"}));
}

} // namespace
