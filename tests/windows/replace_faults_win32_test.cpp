// The Windows replace with each of its calls made to fail in turn: after any failure the target's name holds
// the old bytes or the new ones, whole, with its attributes; a temporary file is left only where a delete
// failed or the error names it; the list of client files never shows one.
#include "client_files/versioned_copy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "replace_calls.h"
#include "win32_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using win32_test::EntryNames;
using win32_test::ReadBytes;
using win32_test::WriteBytes;
using Names = std::vector<std::string>;

constexpr const char* kOld = "[KorboClient223.Old]\r\nKept=1\r\n";
constexpr const char* kNew = "[KorboClient223.New]\r\nKept=2\r\n";

// One call made to fail: the `occurrence`th call of `call` in the replace.
struct Failure {
    std::string call;
    int occurrence = 1;
    DWORD error = ERROR_ACCESS_DENIED;
};

// What a failing ReplaceFileW has done before it fails, as its documentation gives for each error.
enum class Leaves {
    BothNames,      // the old file and the new one under their own names
    OldUnderBackup, // the old file renamed to the backup name (also Wine's state for ..._MOVE_REPLACEMENT)
};

// The injector the fake calls consult; one replace runs at a time.
struct Injector {
    std::vector<Failure> failures;
    Leaves leaves = Leaves::BothNames;
    std::vector<std::string> calls; // every call made, in order
    bool failedDelete = false;

    bool Fails(const char* call) {
        calls.emplace_back(call);
        int seen = 0;
        for (const std::string& made : calls) {
            seen += made == call ? 1 : 0;
        }
        for (const Failure& failure : failures) {
            if (failure.call == call && failure.occurrence == seen) {
                failedDelete = failedDelete || failure.call == "DeleteFileW";
                SetLastError(failure.error);
                return true;
            }
        }
        return false;
    }
};
Injector injector;

HANDLE WINAPI CreateFileFake(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flags, HANDLE templateFile) {
    return injector.Fails("CreateFileW")
               ? INVALID_HANDLE_VALUE
               : CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

BOOL WINAPI WriteFileFake(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    return injector.Fails("WriteFile") ? FALSE : WriteFile(file, data, size, written, overlapped);
}

BOOL WINAPI FlushFileBuffersFake(HANDLE file) {
    return injector.Fails("FlushFileBuffers") ? FALSE : FlushFileBuffers(file);
}

BOOL WINAPI ReplaceFileFake(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                            LPVOID exclude, LPVOID reserved) {
    if (!injector.Fails("ReplaceFileW")) {
        return ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
    }
    const DWORD error = GetLastError();
    if (injector.leaves == Leaves::OldUnderBackup && MoveFileExW(replaced, backup, 0) == 0) {
        ADD_FAILURE() << "the old file could not be moved to the backup name";
    }
    SetLastError(error);
    return FALSE;
}

BOOL WINAPI MoveFileExFake(LPCWSTR from, LPCWSTR to, DWORD flags) {
    return injector.Fails("MoveFileExW") ? FALSE : MoveFileExW(from, to, flags);
}

BOOL WINAPI DeleteFileFake(LPCWSTR name) {
    return injector.Fails("DeleteFileW") ? FALSE : DeleteFileW(name);
}

constexpr platform::ReplaceCalls kFakes{&CreateFileFake,  &WriteFileFake,  &FlushFileBuffersFake,
                                        &ReplaceFileFake, &MoveFileExFake, &DeleteFileFake};

enum class Holds { Old, New, Nothing };
enum class Says { Nothing, CannotCreate, StreamWriteError };

struct ReplaceFault {
    const char* name;
    std::vector<Failure> failures;
    Leaves leaves = Leaves::BothNames;
    Holds holds = Holds::Old; // what the target's name holds after
    Says says = Says::CannotCreate;
    bool targetExists = true;
};

void PrintTo(const ReplaceFault& row, std::ostream* out) {
    *out << row.name;
}

// KorboClient223.ini, hidden so that its attributes show, beside KorboClient222.ini.
class ReplaceFaultTest : public testing::Test {
protected:
    win32_test::TempFolder folder_;
    std::string target_ = folder_ / "KorboClient223.ini";
    std::string other_ = folder_ / "KorboClient222.ini";

    void SetUp() override {
        injector = Injector{};
        WriteBytes(other_, "[KorboClient222.Other]\r\n");
    }

    void MakeTarget() {
        WriteBytes(target_, kOld);
        win32_test::SetAttributes(target_, FILE_ATTRIBUTE_HIDDEN);
    }

    // The message of the error the replace raised, nullopt when it raised none.
    std::optional<std::string> Replace(const std::string& data) {
        try {
            platform::ReplaceFileContentsWith(kFakes, target_, data);
            return std::nullopt;
        } catch (const platform::EPlatformError& e) {
            return std::string(e.what());
        }
    }

    void ExpectTargetHolds(Holds holds) {
        if (holds == Holds::Nothing) {
            EXPECT_EQ(win32_test::Attributes(target_), INVALID_FILE_ATTRIBUTES);
            return;
        }
        EXPECT_EQ(ReadBytes(target_), holds == Holds::Old ? kOld : kNew);
        EXPECT_NE(win32_test::Attributes(target_) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }

    // The client files the window would list, which never include a file of the replace's own.
    Names Listed() const {
        Names names = platform::FindFiles({}, folder_.Path(), "KorboClient*.ini");
        std::sort(names.begin(), names.end());
        return names;
    }
};

class ReplaceFaultTableTest : public ReplaceFaultTest, public testing::WithParamInterface<ReplaceFault> {};

TEST_P(ReplaceFaultTableTest, TargetHoldsOldOrNewBytes) {
    const ReplaceFault& row = GetParam();
    if (row.targetExists) {
        MakeTarget();
    }
    injector.failures = row.failures;
    injector.leaves = row.leaves;

    const std::optional<std::string> error = Replace(kNew);
    switch (row.says) {
    case Says::Nothing:
        EXPECT_EQ(error, std::nullopt);
        break;
    case Says::CannotCreate:
        EXPECT_EQ(error, "Cannot create file " + target_);
        break;
    case Says::StreamWriteError:
        EXPECT_EQ(error, "Stream write error");
        break;
    }
    ExpectTargetHolds(row.holds);
    const Names listed = row.holds == Holds::Nothing ? Names{"KorboClient222.ini"}
                                                     : Names{"KorboClient222.ini", "KorboClient223.ini"};
    EXPECT_EQ(Listed(), listed);
    if (!injector.failedDelete) {
        EXPECT_EQ(EntryNames(folder_.Path()), listed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplaceFaultTableTest,
    testing::Values(
        ReplaceFault{.name = "TemporaryFileNotMade", .failures = {{"CreateFileW", 3, ERROR_DISK_FULL}}},
        // A share that lets a user make files but not set their permissions: made with the folder's.
        ReplaceFault{.name = "TemporaryFileRefusedItsRules",
                     .failures = {{"CreateFileW", 3}},
                     .holds = Holds::New,
                     .says = Says::Nothing},
        ReplaceFault{.name = "TargetHeldOpen", .failures = {{"CreateFileW", 2, ERROR_SHARING_VIOLATION}}},
        ReplaceFault{.name = "WriteFails",
                     .failures = {{"WriteFile", 1, ERROR_DISK_FULL}},
                     .says = Says::StreamWriteError},
        ReplaceFault{.name = "FlushFails",
                     .failures = {{"FlushFileBuffers", 1, ERROR_IO_DEVICE}},
                     .says = Says::StreamWriteError},
        ReplaceFault{.name = "FlushFailsAndTemporaryFileNotDeleted",
                     .failures = {{"FlushFileBuffers", 1, ERROR_IO_DEVICE}, {"DeleteFileW", 1}},
                     .says = Says::StreamWriteError},
        ReplaceFault{.name = "ReplacedFileNotRemoved",
                     .failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_REMOVE_REPLACED}}},
        ReplaceFault{.name = "ReplacementNotMovedAsWindowsLeavesIt",
                     .failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT}}},
        ReplaceFault{.name = "ReplacementNotMovedAsWineLeavesIt",
                     .failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT}},
                     .leaves = Leaves::OldUnderBackup,
                     .holds = Holds::New,
                     .says = Says::Nothing},
        ReplaceFault{.name = "ReplacementNotMovedThenMoveFails",
                     .failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT}, {"MoveFileExW", 1}},
                     .leaves = Leaves::OldUnderBackup},
        ReplaceFault{.name = "ReplacementNotMoved2",
                     .failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}},
                     .leaves = Leaves::OldUnderBackup,
                     .holds = Holds::New,
                     .says = Says::Nothing},
        ReplaceFault{
            .name = "ReplacementNotMoved2ThenMoveFails",
            .failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}, {"MoveFileExW", 1}},
            .leaves = Leaves::OldUnderBackup},
        // The share that grants "Change" only: a rename needs no permission change.
        ReplaceFault{.name = "ReplaceRefusedForAccess",
                     .failures = {{"ReplaceFileW", 1}},
                     .holds = Holds::New,
                     .says = Says::Nothing},
        ReplaceFault{.name = "ReplaceRefusedForAccessThenMoveFails",
                     .failures = {{"ReplaceFileW", 1}, {"MoveFileExW", 1}}},
        ReplaceFault{.name = "BackupNotDeletedAfterReplace",
                     .failures = {{"DeleteFileW", 1}},
                     .holds = Holds::New,
                     .says = Says::Nothing},
        ReplaceFault{.name = "NewFileNotMoved",
                     .failures = {{"MoveFileExW", 1}},
                     .holds = Holds::Nothing,
                     .targetExists = false},
        ReplaceFault{.name = "NewFileNotMovedNorDeleted",
                     .failures = {{"MoveFileExW", 1}, {"DeleteFileW", 1}},
                     .holds = Holds::Nothing,
                     .targetExists = false}),
    [](const testing::TestParamInfo<ReplaceFault>& row) { return std::string(row.param.name); });

// Both ways of putting a name back refused: the only case where the name holds neither, and the error says
// where the new bytes are; the old ones are beside them.
TEST_F(ReplaceFaultTest, NoNameCanBePutBackSaysWhereTheNewBytesAre) {
    MakeTarget();
    injector.failures = {
        {"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}, {"MoveFileExW", 1}, {"MoveFileExW", 2}};
    injector.leaves = Leaves::OldUnderBackup;
    const std::optional<std::string> error = Replace(kNew);
    ASSERT_TRUE(error.has_value());
    const std::string head = "Cannot create file " + target_ + "; its new content is in ";
    ASSERT_EQ(error->rfind(head, 0), 0u) << *error;
    const std::string kept = error->substr(head.size());
    EXPECT_EQ(kept.rfind(folder_.Path().substr(0, 3), 0), 0u) << "not a path the player knows: " << kept;
    EXPECT_EQ(ReadBytes(kept), kNew);
    EXPECT_EQ(Listed(), Names{"KorboClient222.ini"});
    // Beside them, under a name of its own, the old file.
    const Names left = EntryNames(folder_.Path());
    ASSERT_EQ(left.size(), 3u);
    const auto backup = std::find_if(left.begin(), left.end(), [&](const std::string& name) {
        return name != "KorboClient222.ini" && kept.substr(kept.rfind('\\') + 1) != name;
    });
    ASSERT_NE(backup, left.end());
    EXPECT_EQ(ReadBytes(folder_ / *backup), kOld) << *error;
}

// A player who copies KorboClient223.ini onto itself keeps it whatever fails.
TEST_F(ReplaceFaultTest, CopyOntoItselfKeepsTheOnlyCopy) {
    MakeTarget();
    injector.failures = {{"ReplaceFileW", 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT}, {"MoveFileExW", 1}};
    injector.leaves = Leaves::OldUnderBackup;
    const std::string copy = client_files::RewriteText(platform::ReadFileContents({}, target_), "223");
    EXPECT_TRUE(Replace(copy).has_value());
    EXPECT_EQ(ReadBytes(target_), kOld);
    EXPECT_EQ(EntryNames(folder_.Path()), (Names{"KorboClient222.ini", "KorboClient223.ini"}));
}

// Every call of a replace failing in turn, each with the error a refused call gives.
TEST_F(ReplaceFaultTest, EveryStepKeepsThePromise) {
    MakeTarget();
    ASSERT_EQ(Replace(kNew), std::nullopt);
    const std::vector<std::string> steps = injector.calls;
    ASSERT_GE(steps.size(), 6u);
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step + 1) + ": " + steps[step]);
        // What a failed delete of the step before left.
        for (const std::string& name : EntryNames(folder_.Path())) {
            if (name != "KorboClient222.ini" && name != "KorboClient223.ini") {
                DeleteFileA((folder_ / name).c_str());
            }
        }
        // A hidden file cannot be truncated by name.
        DeleteFileA(target_.c_str());
        MakeTarget();
        int occurrence = 0;
        for (std::size_t before = 0; before <= step; ++before) {
            occurrence += steps[before] == steps[step] ? 1 : 0;
        }
        injector = Injector{};
        injector.failures = {{steps[step], occurrence, ERROR_ACCESS_DENIED}};
        const std::optional<std::string> error = Replace(kNew);
        ExpectTargetHolds(error ? Holds::Old : Holds::New);
        EXPECT_EQ(Listed(), (Names{"KorboClient222.ini", "KorboClient223.ini"}));
        if (!injector.failedDelete) {
            EXPECT_EQ(EntryNames(folder_.Path()), (Names{"KorboClient222.ini", "KorboClient223.ini"}));
        }
    }
}

} // namespace
