/*
 * Checks the platform's file functions on real files in a throwaway prefix: listing by pattern,
 * comparing names, existence, deletion, reading and replacing. The tests make entries through the
 * host's file system, call the function with a Windows path, and look at the host's side again
 * afterwards. Each test has its own prefix and a fixed umask, so modes can be compared exactly.
 * Refused or broken writes are checked by their error text and by a snapshot of the whole drive
 * taken before and after. What needs a resource limit or another user runs in a forked child whose
 * exit code names the step that went wrong.
 */
#include "platform/errors.h"
#include "platform/files.h"
#include "temp_prefix.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The Windows name of the folder the fixture holds as system_. It ends in a backslash so that a
// file name can be appended directly.
const std::string kSystem = "C:\\UT\\System\\";

// Test names and failure messages show a table row by its name.
template <typename Row>
requires requires(const Row& row) {
    // Only types with a name member match, so everything else keeps GoogleTest's own printing.
    row.name;
}
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// stat follows links, so the mode of a link is that of its target.
mode_t ModeOf(const fs::path& path) {
    // Zeroed, so that a failed stat gives mode 0 besides the reported failure, not a random value.
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission and special bits: 0100640 becomes 0640.
    return info.st_mode & 07777;
}

// chmod ignores the umask, so the file gets exactly this mode. A failed assertion leaves this
// helper but not the test that called it.
void SetMode(const fs::path& path, mode_t mode) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Everything below `root` as "kind mode content-or-link", so that a test can show nothing changed and no
// temporary file was left.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Keyed by relative path, so two snapshots compare equal whatever order the directory is read
    // in.
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        // Links have to be tested first: is_directory and is_regular_file follow them, so a link
        // to a file would be recorded as a file and a replaced link would go unnoticed.
        if (it->is_symlink()) {
            entries[name] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            entries[name] = "folder " + std::to_string(ModeOf(it->path()));
        } else if (it->is_regular_file()) {
            // The mode appears in decimal: a file with mode 0640 holding "old" gives "file 416
            // old".
            entries[name] = "file " + std::to_string(ModeOf(it->path())) + " " + ReadBytes(it->path());
        } else {
            // A FIFO ends up here without being opened, as reading it would wait for a writer.
            entries[name] = "other";
        }
    }
    return entries;
}

// Directory order is unspecified, so lists of names are sorted on both sides before they are
// compared.
Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a forked child and returns its exit code (-1 when it did not exit), so that limits and
// identities stay there.
int ExitCodeOfChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // A write loop that never ends must fail the test rather than hang the suite.
        alarm(120);
        int code = 99;
        // An exception must not travel up into the child's copy of the test runner, which would
        // then go on running tests.
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        // _exit skips static destructors, exit handlers and the flushing of output buffers, all of
        // which the child has copied from the parent.
        _exit(code);
    }
    int status = 0;
    // The order matters: after a failed fork child is -1, and waitpid would take that as any
    // child. A child killed by a signal, such as that of the alarm, fails WIFEXITED and gives -1
    // too.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Gives each test a new prefix with a System folder and a known umask. The umask belongs to the
// whole process, so TearDown puts the old one back for the tests that follow.
class HostFilesTest : public testing::Test {
protected:
    // With 022 a file created as 0666 gets 0644, the mode the replace tests expect of a new file.
    void SetUp() override { savedUmask_ = umask(022); }
    void TearDown() override { umask(savedUmask_); }

    test_support::TempPrefix prefix_;
    // Initialised from prefix_, which therefore has to stay declared before it.
    fs::path system_ = prefix_.MakeSystemFolder();
    mode_t savedUmask_ = 0;
};

// --- FindFiles

enum class Kind { File, Folder, Link };

struct Entry {
    Kind kind;
    std::string name;
};

// What to create in the System folder, the pattern to ask for, and the names expected back. Their
// order is free, since the test sorts both sides.
struct FindCase {
    const char* name;
    std::vector<Entry> entries;
    std::string pattern;
    Names expected;
};

class FindFilesTest : public HostFilesTest, public testing::WithParamInterface<FindCase> {};

TEST_P(FindFilesTest, ListsEveryMatchingEntry) {
    for (const auto& entry : GetParam().entries) {
        switch (entry.kind) {
        case Kind::File:
            WriteBytes(system_ / entry.name, "x");
            break;
        case Kind::Folder:
            fs::create_directory(system_ / entry.name);
            break;
        case Kind::Link:
            // The target never exists, so the entry is listed only if the search does not depend
            // on following links.
            fs::create_symlink("missing-target", system_ / entry.name);
            break;
        }
    }
    // Sorting keeps duplicates, so a name listed twice still fails the comparison.
    EXPECT_EQ(Sorted(platform::FindFiles(prefix_.Space(), "C:\\UT\\System", GetParam().pattern)),
              Sorted(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    HostFiles, FindFilesTest,
    testing::Values(
        FindCase{"EmptyFolder", {}, "*", {}},
        FindCase{"StarListsNoDotEntries", {{Kind::File, "a.ini"}}, "*", {"a.ini"}},
        FindCase{
            "OtherNamesExcluded",
            {{Kind::File, "User.ini"}, {Kind::File, "KorboClient222.int"}, {Kind::File, "XKorboClient1.ini"}},
            "KorboClient*.ini",
            {}},
        FindCase{"MatchIgnoresCase",
                 {{Kind::File, "KorboClient222.ini"}, {Kind::File, "korboclient225.INI"}},
                 "KorboClient*.ini",
                 {"KorboClient222.ini", "korboclient225.INI"}},
        FindCase{
            "StarMatchesNothing", {{Kind::File, "KorboClient.ini"}}, "KorboClient*.ini", {"KorboClient.ini"}},
        FindCase{"FoldersLinksAndHiddenListed",
                 {{Kind::Folder, "Old.ini"}, {Kind::Link, "Linked.ini"}, {Kind::File, ".hidden.ini"}},
                 "*.ini",
                 {"Old.ini", "Linked.ini", ".hidden.ini"}},
        FindCase{"QuestionMarkIsOneCharacter",
                 {{Kind::File, "KorboClient222.ini"}, {Kind::File, "KorboClient2222.ini"}},
                 "KorboClient22?.ini",
                 {"KorboClient222.ini"}},
        FindCase{"BracketsAreNoWildcard",
                 {{Kind::File, "[1].ini"}, {Kind::File, "1.ini"}},
                 "[1].ini",
                 {"[1].ini"}}),
    [](const testing::TestParamInfo<FindCase>& row) { return row.param.name; });

TEST_F(HostFilesTest, FindFilesInMissingFolderOrOnUnknownDriveIsEmpty) {
    // With a file in the real folder, an empty result can only come from the wrong folder or
    // drive.
    WriteBytes(system_ / "KorboClient222.ini", "x");
    EXPECT_TRUE(platform::FindFiles(prefix_.Space(), "C:\\UT\\Missing", "*").empty());
    EXPECT_TRUE(platform::FindFiles(prefix_.Space(), "D:\\UT\\System", "*").empty());
}

// --- CompareTextIgnoreCase

struct CompareCase {
    const char* name;
    std::string a;
    std::string b;
    int sign; // of Compare(a, b); Compare(b, a) must have the opposite one
};

class CompareTextTest : public testing::TestWithParam<CompareCase> {};

// Reduces a result to -1, 0 or 1, because only its sign matters: 5 gives 1 - 0, and -5 gives 0 -
// 1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST_P(CompareTextTest, OrdersAsciiNamesIgnoringCase) {
    EXPECT_EQ(Sign(platform::CompareTextIgnoreCase(GetParam().a, GetParam().b)), GetParam().sign);
    EXPECT_EQ(Sign(platform::CompareTextIgnoreCase(GetParam().b, GetParam().a)), -GetParam().sign);
}

// The first differing character decides, so 1000 comes before 222. The underscore row fixes the
// direction of case folding: the underscore (0x5F) sorts before c (0x63) but after C (0x43), so -1
// is right only when letters are compared in lower case.
INSTANTIATE_TEST_SUITE_P(
    HostFiles, CompareTextTest,
    testing::Values(
        CompareCase{"EqualExceptCase", "KorboClient222.ini", "korboclient222.INI", 0},
        CompareCase{"LowerCaseNameNotAfterUpperCase", "korboclient225.ini", "KorboClient230.ini", -1},
        CompareCase{"UpperCaseNameNotBeforeLowerCase", "KORBOCLIENT225.ini", "korboclient222.ini", 1},
        CompareCase{"TextNotNumber", "KorboClient1000.ini", "KorboClient222.ini", -1},
        CompareCase{"ShorterPrefixFirst", "KorboClient", "korboclient2", -1},
        CompareCase{"UnderscoreBeforeLetters", "Korbo_Client", "KorboClient", -1}),
    [](const testing::TestParamInfo<CompareCase>& row) { return row.param.name; });

// --- FileExists and RemoveFile

enum class Setup {
    None,
    File,
    ReadOnlyFile,
    // Has a write bit, but not the owner's, which separates a test for any write bit from one for
    // the owner's alone.
    GroupWritableOnly,
    Folder,
    LinkToFile,
    DanglingLink,
    LowerCaseFile
};

// Makes the entry KorboClient222.ini (korboclient222.ini for LowerCaseFile) as `setup` says.
void Make(const fs::path& system, Setup setup) {
    // The Windows paths in the tables ask for this spelling, so the lower-case variant is found
    // only by a lookup that ignores case.
    const fs::path path = system / "KorboClient222.ini";
    switch (setup) {
    case Setup::None:
        break;
    case Setup::File:
        WriteBytes(path, "x");
        break;
    case Setup::ReadOnlyFile:
        WriteBytes(path, "x");
        SetMode(path, 0444);
        break;
    case Setup::GroupWritableOnly:
        WriteBytes(path, "x");
        // 0464 lets the owner and others only read; the group's is the single write bit.
        SetMode(path, 0464);
        break;
    case Setup::Folder:
        fs::create_directory(path);
        break;
    case Setup::LinkToFile:
        // The target lies beside the link, so a listing of the folder shows which of the two was
        // deleted.
        WriteBytes(system / "Real.ini", "x");
        fs::create_symlink("Real.ini", path);
        break;
    case Setup::DanglingLink:
        fs::create_symlink("Missing.ini", path);
        break;
    case Setup::LowerCaseFile:
        WriteBytes(system / "korboclient222.ini", "x");
        break;
    }
}

struct ExistsCase {
    const char* name;
    Setup setup;
    std::string path;
    bool exists;
};

class FileExistsTest : public HostFilesTest, public testing::WithParamInterface<ExistsCase> {};

TEST_P(FileExistsTest, TellsFilesFromEverythingElse) {
    Make(system_, GetParam().setup);
    EXPECT_EQ(platform::FileExists(prefix_.Space(), GetParam().path), GetParam().exists);
}

// A link counts as what it leads to: one to a file exists, a dangling one does not. UnknownDrive
// makes the file on C: and asks for the same path on D:, so only the drive letter can make the
// answer false.
INSTANTIATE_TEST_SUITE_P(
    HostFiles, FileExistsTest,
    testing::Values(ExistsCase{"File", Setup::File, kSystem + "KorboClient222.ini", true},
                    ExistsCase{"NameDiffersInCase", Setup::LowerCaseFile, kSystem + "KorboClient222.ini",
                               true},
                    ExistsCase{"LinkToFile", Setup::LinkToFile, kSystem + "KorboClient222.ini", true},
                    ExistsCase{"Missing", Setup::None, kSystem + "KorboClient222.ini", false},
                    ExistsCase{"Folder", Setup::Folder, kSystem + "KorboClient222.ini", false},
                    ExistsCase{"DanglingLink", Setup::DanglingLink, kSystem + "KorboClient222.ini", false},
                    ExistsCase{"UnknownDrive", Setup::File, "D:\\UT\\System\\KorboClient222.ini", false}),
    [](const testing::TestParamInfo<ExistsCase>& row) { return row.param.name; });

struct RemoveCase {
    const char* name;
    Setup setup;
    std::string path;
    // The value returned. It is checked apart from the entries left, so reporting success without
    // deleting fails, and so does deleting while reporting failure.
    bool removed;
    Names left; // entries of the System folder afterwards
};

class RemoveFileTest : public HostFilesTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveFileTest, DeletesAsWindowsDoes) {
    Make(system_, GetParam().setup);
    EXPECT_EQ(platform::RemoveFile(prefix_.Space(), GetParam().path), GetParam().removed);
    Names left;
    for (const auto& entry : fs::directory_iterator(system_)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(Sorted(left), Sorted(GetParam().left));
}

// The tests run as root here, where unlink alone would delete the read-only file.
INSTANTIATE_TEST_SUITE_P(
    HostFiles, RemoveFileTest,
    testing::Values(
        RemoveCase{"WritableFile", Setup::File, kSystem + "KorboClient222.ini", true, {}},
        RemoveCase{"NameDiffersInCase", Setup::LowerCaseFile, kSystem + "KorboClient222.ini", true, {}},
        RemoveCase{"ReadOnlyFileStays",
                   Setup::ReadOnlyFile,
                   kSystem + "KorboClient222.ini",
                   false,
                   {"KorboClient222.ini"}},
        RemoveCase{"AnyWriteBitMakesItDeletable",
                   Setup::GroupWritableOnly,
                   kSystem + "KorboClient222.ini",
                   true,
                   {}},
        RemoveCase{
            "FolderStays", Setup::Folder, kSystem + "KorboClient222.ini", false, {"KorboClient222.ini"}},
        RemoveCase{
            "LinkGoesTargetStays", Setup::LinkToFile, kSystem + "KorboClient222.ini", true, {"Real.ini"}},
        RemoveCase{"Missing", Setup::None, kSystem + "KorboClient222.ini", false, {}},
        RemoveCase{"UnknownDrive",
                   Setup::File,
                   "D:\\UT\\System\\KorboClient222.ini",
                   false,
                   {"KorboClient222.ini"}}),
    [](const testing::TestParamInfo<RemoveCase>& row) { return row.param.name; });

// --- ReadFileContents

struct ReadCase {
    // The name stored and the name asked for are separate so that they can differ in case.
    const char* name;
    std::string stored; // file name in the System folder
    std::string bytes;
    std::string asked; // name asked for
};

class ReadFileTest : public HostFilesTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFileTest, ReadsWholeFile) {
    WriteBytes(system_ / GetParam().stored, GetParam().bytes);
    EXPECT_EQ(platform::ReadFileContents(prefix_.Space(), kSystem + GetParam().asked), GetParam().bytes);
}

// The length 8 is given because the literal holds a zero byte, where the string would otherwise
// end after "a". Line ends and the byte 0xFF must come back unchanged. The last row reads 3 << 20
// = 3145728 bytes.
INSTANTIATE_TEST_SUITE_P(HostFiles, ReadFileTest,
                         testing::Values(ReadCase{"EmptyFile", "KorboClient222.ini", "",
                                                  "KorboClient222.ini"},
                                         ReadCase{"BytesKeptAsTheyAre", "KorboClient222.ini",
                                                  std::string("a\0b\r\n\xff\rc", 8), "KorboClient222.ini"},
                                         ReadCase{"NameDiffersInCase", "korboclient222.ini",
                                                  "[KorboClient222.X]\r\n", "KorboClient222.INI"},
                                         ReadCase{"LargerThanOneRead", "KorboClient222.ini",
                                                  std::string(3 << 20, 'k'), "KorboClient222.ini"}),
                         [](const testing::TestParamInfo<ReadCase>& row) { return row.param.name; });

struct ReadErrorCase {
    const char* name;
    Setup setup;
    std::string path;
};

class ReadFileErrorTest : public HostFilesTest, public testing::WithParamInterface<ReadErrorCase> {};

TEST_P(ReadFileErrorTest, RaisesOpenErrorNamingThePath) {
    Make(system_, GetParam().setup);
    // Returning without an exception reaches ADD_FAILURE. An exception of another type is not
    // caught here, and GoogleTest reports it as a failure.
    try {
        platform::ReadFileContents(prefix_.Space(), GetParam().path);
        ADD_FAILURE() << "no error";
    } catch (const platform::EFOpenError& error) {
        // The message has to name the Windows path just as the caller gave it, not the host path
        // it was turned into.
        EXPECT_STREQ(error.what(), ("Cannot open file " + GetParam().path).c_str());
    }
}

// NoDrive gives a bare file name: it must be refused although a file of that name exists in the
// System folder.
INSTANTIATE_TEST_SUITE_P(
    HostFiles, ReadFileErrorTest,
    testing::Values(ReadErrorCase{"Missing", Setup::None, kSystem + "KorboClient222.ini"},
                    ReadErrorCase{"Folder", Setup::Folder, kSystem + "KorboClient222.ini"},
                    ReadErrorCase{"DanglingLink", Setup::DanglingLink, kSystem + "KorboClient222.ini"},
                    ReadErrorCase{"UnknownDrive", Setup::File, "D:\\UT\\System\\KorboClient222.ini"},
                    ReadErrorCase{"NoDrive", Setup::File, "KorboClient222.ini"}),
    [](const testing::TestParamInfo<ReadErrorCase>& row) { return row.param.name; });

TEST_F(HostFilesTest, ReadingAFifoFailsInsteadOfWaiting) {
    // Nobody opens the other end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo((system_ / "KorboClient222.ini").c_str(), 0644), 0);
    EXPECT_THROW(platform::ReadFileContents(prefix_.Space(), kSystem + "KorboClient222.ini"),
                 platform::EFOpenError);
}

// --- ReplaceFileContents

const std::string kNewText = "[KorboClient223.X]\r\nA=1\r\n";

// What lies at the place to be written. The first five can be written to; the rest have to be
// refused with nothing changed.
enum class Target {
    None,
    File0640,
    LowerCaseFile,
    LinkToFile,
    DanglingLink,
    ReadOnlyFile,
    LinkToReadOnlyFile,
    Folder,
    Fifo,
    LinkLoop
};

// Makes KorboClient223.ini in `system` as `target` says; links point into the sub-folder real/.
void MakeTarget(const fs::path& system, Target target) {
    const fs::path path = system / "KorboClient223.ini";
    const fs::path real = system / "real";
    switch (target) {
    case Target::None:
        break;
    case Target::File0640:
        WriteBytes(path, "old");
        // Differs from the 0644 a new file would get, so a mode that was not carried over shows
        // up.
        SetMode(path, 0640);
        break;
    case Target::LowerCaseFile:
        WriteBytes(system / "korboclient223.ini", "old");
        // The odd mode tells this file from a newly made one, while its spelling shows whether the
        // existing name is kept.
        SetMode(system / "korboclient223.ini", 0604);
        break;
    case Target::LinkToFile:
        fs::create_directory(real);
        WriteBytes(real / "Target.ini", "old");
        SetMode(real / "Target.ini", 0640);
        // A relative target is resolved from the link's own folder, so this leads to
        // System/real/Target.ini.
        fs::create_symlink("real/Target.ini", path);
        break;
    case Target::DanglingLink:
        // The folder exists and only the file in it does not, so writing through the link can
        // create it.
        fs::create_directory(real);
        fs::create_symlink("real/Target.ini", path);
        break;
    case Target::ReadOnlyFile:
        WriteBytes(path, "old");
        SetMode(path, 0444);
        break;
    case Target::LinkToReadOnlyFile:
        fs::create_directory(real);
        WriteBytes(real / "Target.ini", "old");
        SetMode(real / "Target.ini", 0444);
        fs::create_symlink("real/Target.ini", path);
        break;
    case Target::Folder:
        fs::create_directory(path);
        // Gives the folder content, so that a snapshot also shows if a refused call had emptied
        // it.
        WriteBytes(path / "inside.txt", "old");
        break;
    case Target::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case Target::LinkLoop:
        // The link names itself, so following it never arrives at a file.
        fs::create_symlink("KorboClient223.ini", path);
        break;
    }
}

// One replacement that must succeed. The entries are the complete listing of the System folder, so
// a leftover temporary file fails the row as surely as a lost link does.
struct ReplaceCase {
    const char* name;
    Target target;
    std::string written; // the file below the System folder that holds the new text
    mode_t mode;         // its mode afterwards
    Names entries;       // of the System folder afterwards: no temporary file stays
};

class ReplaceFileTest : public HostFilesTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceFileTest, WritesTheWholeTextInPlace) {
    MakeTarget(system_, GetParam().target);
    // Recorded before the call and compared afterwards, because renaming a new file over the link
    // would destroy it even though the text read back through that name would be right.
    const bool wasLink = fs::is_symlink(system_ / "KorboClient223.ini");

    platform::ReplaceFileContents(prefix_.Space(), kSystem + "KorboClient223.ini", kNewText);

    EXPECT_EQ(ReadBytes(system_ / GetParam().written), kNewText);
    EXPECT_EQ(ModeOf(system_ / GetParam().written), GetParam().mode);
    EXPECT_EQ(fs::is_symlink(system_ / "KorboClient223.ini"), wasLink);
    Names entries;
    for (const auto& entry : fs::directory_iterator(system_)) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(Sorted(entries), Sorted(GetParam().entries));
}

// The fixture's umask is 022, so a new file gets 0644.
INSTANTIATE_TEST_SUITE_P(
    HostFiles, ReplaceFileTest,
    testing::Values(
        ReplaceCase{"NewFileGetsUmaskMode", Target::None, "KorboClient223.ini", 0644, {"KorboClient223.ini"}},
        ReplaceCase{
            "ReplacedFileKeepsItsMode", Target::File0640, "KorboClient223.ini", 0640, {"KorboClient223.ini"}},
        ReplaceCase{"NameDiffersInCaseKeepsOldName",
                    Target::LowerCaseFile,
                    "korboclient223.ini",
                    0604,
                    {"korboclient223.ini"}},
        ReplaceCase{"LinkedFileReplacedThroughTheLink",
                    Target::LinkToFile,
                    "real/Target.ini",
                    0640,
                    {"KorboClient223.ini", "real"}},
        ReplaceCase{"DanglingLinkCreatesItsTarget",
                    Target::DanglingLink,
                    "real/Target.ini",
                    0644,
                    {"KorboClient223.ini", "real"}}),
    [](const testing::TestParamInfo<ReplaceCase>& row) { return row.param.name; });

TEST_F(HostFilesTest, LinkedFileReplacedThroughTheLinkLeavesNoTemporaryBesideIt) {
    MakeTarget(system_, Target::LinkToFile);
    platform::ReplaceFileContents(prefix_.Space(), kSystem + "KorboClient223.ini", kNewText);
    // The table test lists only the System folder; a temporary file made next to the link's target
    // would be here in real/.
    Names inReal;
    for (const auto& entry : fs::directory_iterator(system_ / "real")) {
        inReal.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(inReal, Names{"Target.ini"});
}

TEST_F(HostFilesTest, FileRewrittenWithItsOwnContentStaysWhole) {
    WriteBytes(system_ / "KorboClient222.ini", "[KorboClient222.X]\n");
    const std::string path = kSystem + "KorboClient222.ini";
    // The read is an argument and therefore complete before the replacement starts. The old line
    // ends in \n and the added one in \r\n; both must be kept.
    platform::ReplaceFileContents(prefix_.Space(), path,
                                  platform::ReadFileContents(prefix_.Space(), path) + "A=1\r\n");
    EXPECT_EQ(ReadBytes(system_ / "KorboClient222.ini"), "[KorboClient222.X]\nA=1\r\n");
}

struct RefusedCase {
    const char* name;
    Target target;
    // The path asked for, which need not be the one MakeTarget filled: a row may go through a
    // missing folder, a file used as a folder, or another drive.
    std::string path;
};

class ReplaceRefusedTest : public HostFilesTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ReplaceRefusedTest, RaisesCreateErrorAndChangesNothing) {
    MakeTarget(system_, GetParam().target);
    // Taken from the top of the drive, so a stray file is noticed in any folder and not just
    // beside the target.
    const auto before = Snapshot(prefix_.DriveC());
    try {
        platform::ReplaceFileContents(prefix_.Space(), GetParam().path, kNewText);
        ADD_FAILURE() << "no error";
    } catch (const platform::EFCreateError& error) {
        EXPECT_STREQ(error.what(), ("Cannot create file " + GetParam().path).c_str());
    }
    EXPECT_EQ(Snapshot(prefix_.DriveC()), before);
}

// Root may write to files without any write bit, so when the tests run as root the two read-only
// rows pass only if the function looks at the mode itself. ParentIsAFile uses the existing 0640
// file as if it were a folder.
INSTANTIATE_TEST_SUITE_P(
    HostFiles, ReplaceRefusedTest,
    testing::Values(RefusedCase{"ReadOnlyFile", Target::ReadOnlyFile, kSystem + "KorboClient223.ini"},
                    RefusedCase{"LinkToReadOnlyFile", Target::LinkToReadOnlyFile,
                                kSystem + "KorboClient223.ini"},
                    RefusedCase{"Folder", Target::Folder, kSystem + "KorboClient223.ini"},
                    RefusedCase{"Fifo", Target::Fifo, kSystem + "KorboClient223.ini"},
                    RefusedCase{"LinkLoop", Target::LinkLoop, kSystem + "KorboClient223.ini"},
                    RefusedCase{"MissingFolder", Target::None, "C:\\UT\\Missing\\KorboClient223.ini"},
                    RefusedCase{"ParentIsAFile", Target::File0640, kSystem + "KorboClient223.ini\\x.ini"},
                    RefusedCase{"UnknownDrive", Target::None, "D:\\UT\\System\\KorboClient223.ini"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return row.param.name; });

// RLIMIT_FSIZE makes the file system refuse the write half way, as a full disk does.
TEST_F(HostFilesTest, WriteCutShortRaisesStreamWriteErrorAndKeepsOldFile) {
    MakeTarget(system_, Target::File0640);
    const auto before = Snapshot(prefix_.DriveC());
    // Done in a child because the limit applies to the whole process, and a lowered hard limit
    // cannot be raised again without privileges.
    const int code = ExitCodeOfChild([space = prefix_.Space()] {
        // Going past the limit raises SIGXFSZ, which kills the process by default. With the signal
        // ignored, the write fails with an error the function can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 10;
        }
        try {
            // 1 << 20 is 1048576 bytes, 256 times the limit of 4096, so the write is bound to
            // break off.
            platform::ReplaceFileContents(space, kSystem + "KorboClient223.ini", std::string(1 << 20, 'k'));
        } catch (const platform::EWriteError& error) {
            return std::strcmp(error.what(), "Stream write error") == 0 ? 0 : 11;
        }
        return 12;
    });
    EXPECT_EQ(code, 0) << "10: no limit set, 11: other message, 12: no error, 98: other error";
    // The old text and its mode 0640 must still be there, and the partly written file must be
    // gone.
    EXPECT_EQ(Snapshot(prefix_.DriveC()), before);
}

// Root writes into any folder, so the program runs as nobody in a child process for this one.
TEST_F(HostFilesTest, FolderNotWritableRaisesCreateError) {
    const passwd* nobody = getpwnam("nobody");
    // Without a user to drop to, root would simply succeed in writing, so the test is skipped.
    // When not run as root it needs no such user.
    if (geteuid() == 0 && nobody == nullptr) {
        GTEST_SKIP() << "running as root and there is no user nobody to drop to";
    }
    // The fallback 0 is never used to switch identity: the child switches only as root, and root
    // without the user nobody has been skipped above.
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 0;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 0;
    WriteBytes(system_ / "KorboClient222.ini", "old");
    // The file itself may be written by everyone, so a refusal to replace it has to come from the
    // folder.
    SetMode(system_ / "KorboClient222.ini", 0666);
    SetMode(prefix_.Root(), 0755);
    // 0555 allows listing and entering the folder but not creating, renaming or deleting anything
    // in it.
    SetMode(system_, 0555);
    // Taken after the mode changes, so that they do not count as differences later.
    const auto before = Snapshot(prefix_.DriveC());

    const int code = ExitCodeOfChild([uid, gid, space = prefix_.Space()] {
        // The group has to go first: once the user is no longer root, setgid would be refused.
        if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) {
            return 10;
        }
        if (!platform::FileExists(space, kSystem + "KorboClient222.ini")) {
            return 11; // the prefix is not reachable as this user, which would prove nothing
        }
        // Tries a new file and then an existing one, as both creating and replacing need a
        // writable folder.
        for (const char* name : {"KorboClient223.ini", "KorboClient222.ini"}) {
            try {
                platform::ReplaceFileContents(space, kSystem + name, kNewText);
                return 12;
            } catch (const platform::EFCreateError& error) {
                // The right side is a std::string, so this compares the text and not the pointers.
                if (error.what() != "Cannot create file " + kSystem + name) {
                    return 13;
                }
            }
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "10: cannot drop to nobody, 11: prefix unreachable, 12: written, 13: other message";
    EXPECT_EQ(Snapshot(prefix_.DriveC()), before);
}

} // namespace
