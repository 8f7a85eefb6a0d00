// The versioned copy when the file system works against it: each fault gives its exact error, and nothing the
// user had is lost (every existing file byte for byte as it was, no temporary file left, no target made).
#include "child_process.h"
#include "client_files/client_folder.h"
#include "client_files/versioned_copy.h"
#include "temp_prefix.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using faults::Outcome;
using test_support::WriteBytes;

// The Windows name of the folder that system_ gives as a host path; rows join it with a file name.
const std::string kSystem = "C:\\UT\\System\\";

// A source well beyond the file size limit of the disk-full rows, headers and all.
std::string LargeSource() {
    std::string text;
    // The size is tested before each section, so the text ends at 256 KiB or less than one section
    // beyond. That is four times the 64 KiB limit, and the copy is longer still because each LF
    // becomes CR LF.
    for (int section = 0; text.size() < std::size_t{256} * 1024; ++section) {
        text += "[KorboClient222.Section" + std::to_string(section) + "]\n";
        text += "Key=" + std::string(60, 'v') + "\n";
    }
    return text;
}

class CopyFaultTest : public testing::Test {
protected:
    test_support::TempPrefix prefix_;
    fs::path system_ = prefix_.MakeSystemFolder();

    // Runs before a row's arrange step, so each row starts with a large source and an old target.
    // Rows about a target that does not exist have to delete it first.
    CopyFaultTest() {
        WriteBytes(system_ / "KorboClient222.ini", LargeSource());
        WriteBytes(system_ / "KorboClient223.ini", "[KorboClient223.Old]\r\nKept=1\r\n");
    }
};

// Conditions that belong to the process and not to the files, so they are passed on to the child
// that runs the copy and cannot be set up by arrange.
enum class Injected {
    Nothing,
    DiskFull,     // the file size limit stops the write at 64 KiB
    OrdinaryUser, // not root, who would pass every permission check
};

struct CopyFault {
    const char* name;
    // Prepares the files through the host path of the System folder. It is nullptr where the files
    // made by the fixture are already right.
    std::function<void(const fs::path& system)> arrange;
    std::string source; // Windows paths
    std::string target;
    // The exception's type name and its exact message, compared as a whole.
    Outcome expected;
    Injected injected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const CopyFault& row, std::ostream* out) {
    *out << row.name;
}

class CopyFaultTableTest : public CopyFaultTest, public testing::WithParamInterface<CopyFault> {};

TEST_P(CopyFaultTableTest, RaisesItsErrorAndLosesNothing) {
    const CopyFault& fault = GetParam();
    // A row's nullptr makes an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (fault.arrange) {
        fault.arrange(system_);
    }
    // Taken after arrange, so that the row's own preparations do not count as changes made by the
    // copy.
    const faults::Snapshot before = faults::TakeSnapshot(prefix_.DriveC());
    faults::ChildSetup setup;
    // Rows that depend on permission bits alone need this, because root could read the source or
    // write to the folder regardless and the expected error would not come.
    if (fault.injected == Injected::OrdinaryUser) {
        setup.unprivilegedOwnerOf = prefix_.Root();
    }
    if (fault.injected == Injected::DiskFull) {
        setup.fileSizeLimit = 64 * 1024;
    }

    // The copy runs in a child process so that a file size limit or a change of user ends with it.
    // This process can then still read the whole drive for the second snapshot.
    const Outcome outcome = faults::RunInChild(
        [&] {
            // The result is turned into text because an Outcome carries text. Each row here
            // expects an exception, so a copy that returns, even with false, fails the comparison.
            return client_files::CopyClientFile(prefix_.Space(), fault.source, fault.target, "223") ? "true"
                                                                                                    : "false";
        },
        setup);

    // Checked before the comparison, which would otherwise report a row that could not be run as a
    // wrong outcome.
    if (outcome.kind == Outcome::Kind::Skipped) {
        GTEST_SKIP() << outcome.text;
    }
    EXPECT_EQ(outcome, fault.expected);
    // Covers the whole drive and not just the target, so a temporary file left in System or a
    // change to shared.ini outside it shows up too.
    EXPECT_EQ(faults::Changes(before, faults::TakeSnapshot(prefix_.DriveC())), "");
}

void Remove(const fs::path& file) {
    // Does not throw when the file is absent, so a misspelt name in a row would pass unnoticed
    // here.
    fs::remove(file);
}
void SetMode(const fs::path& path, fs::perms mode) {
    // Sets exactly these bits and clears the others: owner_read alone also takes read access from
    // group and others.
    fs::permissions(path, mode);
}

// A lone E9 before a dot is not valid UTF-8, so a message that passed through a conversion on its
// way would no longer match.
const std::string kOddName = "KorboClient 222 [alt] \xE9.ini"; // a Latin-1 byte, as an old file name may hold

// The disk-full fault appears twice because it can do harm in two ways: by damaging an old target,
// or by leaving a partial new one. The permission rows for an ordinary user differ in which object
// is closed: the target, its folder or the source.
INSTANTIATE_TEST_SUITE_P(
    Faults, CopyFaultTableTest,
    testing::Values(
        CopyFault{"DiskFullKeepsTheOldTarget", nullptr, kSystem + "KorboClient222.ini",
                  kSystem + "KorboClient223.ini", Outcome::Threw("EWriteError", "Stream write error"),
                  Injected::DiskFull},
        CopyFault{"DiskFullMakesNoTarget", [](const fs::path& s) { Remove(s / "KorboClient223.ini"); },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EWriteError", "Stream write error"), Injected::DiskFull},
        // Wine refuses a file without write bits even to root, so root must be refused too.
        CopyFault{"ReadOnlyTarget",
                  [](const fs::path& s) { SetMode(s / "KorboClient223.ini", fs::perms::owner_read); },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\System\\KorboClient223.ini"),
                  Injected::Nothing},
        CopyFault{"ReadOnlyTargetOfAnOrdinaryUser",
                  [](const fs::path& s) { SetMode(s / "KorboClient223.ini", fs::perms::owner_read); },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\System\\KorboClient223.ini"),
                  Injected::OrdinaryUser},
        CopyFault{"TargetIsAFolder",
                  [](const fs::path& s) {
                      // The file has to go first, since a folder cannot be created under a name
                      // that is taken.
                      Remove(s / "KorboClient223.ini");
                      fs::create_directory(s / "KorboClient223.ini");
                      // Gives the folder content, so the snapshots would also show a copy that
                      // cleared the folder out.
                      WriteBytes(s / "KorboClient223.ini" / "inside.txt", "stays");
                  },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\System\\KorboClient223.ini"),
                  Injected::Nothing},
        CopyFault{"TargetFolderMissing", nullptr, kSystem + "KorboClient222.ini",
                  "C:\\UT\\Gone\\KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\Gone\\KorboClient223.ini"),
                  Injected::Nothing},
        CopyFault{"TargetFolderNotWritable",
                  [](const fs::path& s) {
                      // Has to come before the mode change: deleting a file needs write access to
                      // its folder, which the next line takes away.
                      Remove(s / "KorboClient223.ini");
                      // Read and execute remain, so the source can still be found and opened and
                      // only creating or removing entries is refused.
                      SetMode(s, fs::perms::owner_read | fs::perms::owner_exec);
                  },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\System\\KorboClient223.ini"),
                  Injected::OrdinaryUser},
        // The new text is written beside the target first; where that is impossible, the writable target is
        // left alone rather than overwritten in place and put at risk.
        CopyFault{"WritableTargetInFolderNotWritable",
                  [](const fs::path& s) { SetMode(s, fs::perms::owner_read | fs::perms::owner_exec); },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\System\\KorboClient223.ini"),
                  Injected::OrdinaryUser},
        CopyFault{"SourceMissing", [](const fs::path& s) { Remove(s / "KorboClient223.ini"); },
                  kSystem + "KorboClient221.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFOpenError", "Cannot open file C:\\UT\\System\\KorboClient221.ini"),
                  Injected::Nothing},
        CopyFault{"SourceIsAFolder",
                  [](const fs::path& s) { fs::create_directory(s / "KorboClient221.ini"); },
                  kSystem + "KorboClient221.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFOpenError", "Cannot open file C:\\UT\\System\\KorboClient221.ini"),
                  Injected::Nothing},
        CopyFault{"SourceUnreadable",
                  [](const fs::path& s) { SetMode(s / "KorboClient222.ini", fs::perms::none); },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFOpenError", "Cannot open file C:\\UT\\System\\KorboClient222.ini"),
                  Injected::OrdinaryUser},
        // The message carries the name byte for byte, whatever its encoding.
        CopyFault{"SourceWithOddNameMissing", nullptr, kSystem + kOddName, kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFOpenError", "Cannot open file " + kSystem + kOddName), Injected::Nothing},
        CopyFault{"TargetLinksToReadOnlyFile",
                  [](const fs::path& s) {
                      // Moves the old target one level up, which keeps its content for the
                      // snapshot and frees its name for the link.
                      fs::rename(s / "KorboClient223.ini", s.parent_path() / "shared.ini");
                      SetMode(s.parent_path() / "shared.ini", fs::perms::owner_read);
                      // The relative link is resolved from the System folder, so it leads to the
                      // moved file. Neither writing through the link nor replacing it with a
                      // regular file is accepted: the read-only file behind it decides.
                      fs::create_symlink("../shared.ini", s / "KorboClient223.ini");
                  },
                  kSystem + "KorboClient222.ini", kSystem + "KorboClient223.ini",
                  Outcome::Threw("EFCreateError", "Cannot create file C:\\UT\\System\\KorboClient223.ini"),
                  Injected::Nothing}),
    [](const testing::TestParamInfo<CopyFault>& row) { return row.param.name; });

} // namespace
