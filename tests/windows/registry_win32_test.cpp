/*
 * Exercises ReadLocalMachineString on real keys under HKEY_LOCAL_MACHINE instead of a fake
 * registry. Table rows put chosen values in the 32-bit view, the 64-bit view or both, then compare
 * the string read or the message of the exception. Separate tests cover what a row cannot express:
 * whether the views are distinct, the code page of the text, rereading after a change, and the
 * path the game search builds from its own key. Each test holds a ScopedRegistryKey and must check
 * Usable() before it writes.
 */
#include "game_search/game_search.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using platform::ReadLocalMachineString;
using win32_test::RegValue;
using win32_test::StringValue;

constexpr char kTestKeyBase[] = "Software\\Korbo INI Copier Tests\\Run ";
constexpr char kGameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";

// The process id keeps concurrent runs apart and the counter keeps keys within a run apart:
// process 1200 gets a name ending in "1200-0", then "1200-1".
std::string UniqueTestKey() {
    static unsigned counter = 0;
    return kTestKeyBase + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
}

// No terminator is added here, so a row can describe a REG_SZ without its final NUL. Bytes with
// embedded NULs need the s suffix: as a plain literal, "\x05\0\0\0" would shrink to one byte
// instead of four.
RegValue RawValue(const char* name, DWORD type, std::string bytes) {
    return RegValue{name, type, std::move(bytes)};
}

// The ANSI text of a wide string, as the A functions give it on this system.
std::string Ansi(const std::wstring& wide) {
    // A length of -1 makes the conversion include the terminating NUL, so "ab" measures 3.
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), size, nullptr, nullptr);
    // Drops that converted NUL, which would otherwise count as a character and break comparisons.
    text.pop_back();
    return text;
}

struct ReadCase {
    const char* name;
    std::optional<std::vector<RegValue>> view32; // key and its values in the 32-bit view; nullopt: no key
    std::optional<std::vector<RegValue>> view64;
    // Compared only when error is null; rows that must fail pass "" here.
    std::string expected;
    const char* error = nullptr; // the message when the read must fail
};

void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

// A 32-bit Windows has one registry view, which both flags name; a 64-bit Windows has two, also for a
// 32-bit program.
bool OneRegistryView() {
    constexpr bool kThirtyTwoBitProgram = sizeof(void*) == 4;
    BOOL wow64 = FALSE;
    // A 64-bit program stops at the first operand. A 32-bit program on 64-bit Windows gets wow64
    // TRUE, so the result is false; if the query itself fails, two views are assumed.
    return kThirtyTwoBitProgram && IsWow64Process(GetCurrentProcess(), &wow64) != FALSE && wow64 == FALSE;
}

class ReadLocalMachineStringTest : public testing::TestWithParam<ReadCase> {
protected:
    // GoogleTest builds a new fixture for each row, so each row gets a key name of its own and
    // sees no values from another.
    win32_test::ScopedRegistryKey key_{UniqueTestKey()};
};

TEST_P(ReadLocalMachineStringTest, ReadsTheFolderValueAsStored) {
    ASSERT_TRUE(key_.Usable());
    if (GetParam().view32 && GetParam().view64 && OneRegistryView()) {
        GTEST_SKIP() << "the second write would replace the first in this Windows' one registry view";
    }
    if (GetParam().view32) {
        key_.Write(KEY_WOW64_32KEY, *GetParam().view32);
    }
    if (GetParam().view64) {
        key_.Write(KEY_WOW64_64KEY, *GetParam().view64);
    }
    if (GetParam().error == nullptr) {
        EXPECT_EQ(ReadLocalMachineString(key_.KeyPath(), "Folder"), GetParam().expected);
        return;
    }
    // Caught by hand because the message matters as well as the type; a value returned instead is
    // shown in the failure.
    try {
        const std::string value = ReadLocalMachineString(key_.KeyPath(), "Folder");
        ADD_FAILURE() << "no error raised, read \"" << value << "\"";
    } catch (const platform::ERegistryException& e) {
        EXPECT_STREQ(e.what(), GetParam().error);
    }
}

// Row names become part of the test names, so they must be unique and free of spaces. Data size
// matters as well as type: a REG_DWORD with no bytes reads as "", one with four bytes raises the
// error.
INSTANTIATE_TEST_SUITE_P(
    Win32Registry, ReadLocalMachineStringTest,
    testing::Values(
        ReadCase{"KeyMissingInBothViews", std::nullopt, std::nullopt, ""},
        ReadCase{"ThirtyTwoBitViewFoundFirst", std::vector{StringValue("Folder", "C:\\UT32")},
                 std::vector{StringValue("Folder", "C:\\UT64")}, "C:\\UT32"},
        ReadCase{"SixtyFourBitViewAsFallback", std::nullopt, std::vector{StringValue("Folder", "C:\\UT64")},
                 "C:\\UT64"},
        // The 64-bit view is asked only when the key itself is missing from the 32-bit one.
        ReadCase{"ThirtyTwoBitKeyWithoutValueWins", std::vector{StringValue("Version", "436")},
                 std::vector{StringValue("Folder", "C:\\UT64")}, ""},
        ReadCase{"ValueMissing", std::vector{StringValue("Version", "436")}, std::nullopt, ""},
        ReadCase{"ValueNameIgnoresCase", std::vector{StringValue("FOLDER", "C:\\UT")}, std::nullopt,
                 "C:\\UT"},
        ReadCase{"EmptyString", std::vector{StringValue("Folder", "")}, std::nullopt, ""},
        ReadCase{"NoDataAtAll", std::vector{RawValue("Folder", REG_SZ, "")}, std::nullopt, ""},
        ReadCase{"EmptyNumberIsNotAnError", std::vector{RawValue("Folder", REG_DWORD, "")}, std::nullopt, ""},
        ReadCase{"TrailingBackslashKept", std::vector{StringValue("Folder", "C:\\UnrealTournament\\")},
                 std::nullopt, "C:\\UnrealTournament\\"},
        ReadCase{"ExpandStringStaysUnexpanded",
                 std::vector{StringValue("Folder", "%SystemDrive%\\UT", REG_EXPAND_SZ)}, std::nullopt,
                 "%SystemDrive%\\UT"},
        ReadCase{"CutAtFirstNul", std::vector{RawValue("Folder", REG_SZ, "C:\\UT\0C:\\Old\0"s)}, std::nullopt,
                 "C:\\UT"},
        ReadCase{"UnterminatedString", std::vector{RawValue("Folder", REG_SZ, "C:\\UT")}, std::nullopt,
                 "C:\\UT"},
        ReadCase{"QuotesKept", std::vector{StringValue("Folder", "C:\\\"UT\"")}, std::nullopt, "C:\\\"UT\""},
        ReadCase{"NumberRaisesInvalidDataType", std::vector{RawValue("Folder", REG_DWORD, "\x05\0\0\0"s)},
                 std::nullopt, "", "Invalid data type for 'Folder'"},
        ReadCase{"BinaryRaisesInvalidDataType", std::vector{RawValue("Folder", REG_BINARY, "C:\\UT")},
                 std::nullopt, "", "Invalid data type for 'Folder'"},
        ReadCase{"MultiStringRaisesInvalidDataType",
                 std::vector{RawValue("Folder", REG_MULTI_SZ, "C:\\A\0C:\\B\0\0"s)}, std::nullopt, "",
                 "Invalid data type for 'Folder'"},
        ReadCase{"WrongTypeInThe64BitViewOnly", std::nullopt,
                 std::vector{RawValue("Folder", REG_DWORD, "\x05\0\0\0"s)}, "",
                 "Invalid data type for 'Folder'"}),
    [](const testing::TestParamInfo<ReadCase>& row) { return row.param.name; });

// Without separate views the rows above that write both would prove nothing about the order of the views;
// only a 32-bit Windows lacks them.
TEST(Win32RegistryViewsTest, ViewsAreSeparateUnlessWindowsIs32Bit) {
    win32_test::ScopedRegistryKey key(UniqueTestKey());
    ASSERT_TRUE(key.Usable());
    key.Write(KEY_WOW64_32KEY, {StringValue("Folder", "C:\\UT32")});
    EXPECT_TRUE(win32_test::KeyExists(key.KeyPath(), KEY_WOW64_32KEY));
    // Only the 32-bit view was written, so the key shows up through the 64-bit flag only if both
    // flags reach the same place.
    EXPECT_EQ(win32_test::KeyExists(key.KeyPath(), KEY_WOW64_64KEY), OneRegistryView());
}

TEST(Win32RegistryTextTest, NonAsciiLettersComeInTheAnsiCodePage) {
    win32_test::ScopedRegistryKey key(UniqueTestKey());
    ASSERT_TRUE(key.Usable());
    // Writes no values, but the key has to exist because RegOpenKeyExA does not create one.
    key.Write(KEY_WOW64_32KEY, {});
    HKEY raw = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.KeyPath().c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &raw),
        ERROR_SUCCESS);
    const std::wstring folder = L"C:\\Jeux\\Unreal Tournament \u00e9t\u00e9";
    // Stored through the wide function so that no code page is involved on the way in. The size is
    // in bytes and counts the terminator: 29 characters give (29 + 1) * 2 = 60.
    const LONG set = RegSetValueExW(raw, L"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                    static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    // Closed before the assertion, which would leave the test early and leak the handle.
    RegCloseKey(raw);
    ASSERT_EQ(set, ERROR_SUCCESS);
    EXPECT_EQ(ReadLocalMachineString(key.KeyPath(), "Folder"), Ansi(folder));
    if (GetACP() == 1252) {
        EXPECT_EQ(ReadLocalMachineString(key.KeyPath(), "Folder"), "C:\\Jeux\\Unreal Tournament \xE9t\xE9");
    }
}

TEST(Win32RegistryChangeTest, EveryCallReadsTheRegistryAgain) {
    win32_test::ScopedRegistryKey key(UniqueTestKey());
    ASSERT_TRUE(key.Usable());
    key.Write(KEY_WOW64_64KEY, {StringValue("Folder", "C:\\UT")});
    EXPECT_EQ(ReadLocalMachineString(key.KeyPath(), "Folder"), "C:\\UT");
    // Longer than the first value, so a size or text remembered from the earlier read would show.
    key.Write(KEY_WOW64_64KEY, {StringValue("Folder", "D:\\Games\\Unreal Tournament, a longer path")});
    EXPECT_EQ(ReadLocalMachineString(key.KeyPath(), "Folder"), "D:\\Games\\Unreal Tournament, a longer path");
    // A 32-bit install added later takes over.
    key.Write(KEY_WOW64_32KEY, {StringValue("Folder", "E:\\UT")});
    EXPECT_EQ(ReadLocalMachineString(key.KeyPath(), "Folder"), "E:\\UT");
    key.DeleteValue(KEY_WOW64_32KEY, "Folder");
    // The 32-bit key still exists without its value, so the read gives "" and does not fall back
    // to the D: path.
    EXPECT_EQ(ReadLocalMachineString(key.KeyPath(), "Folder"), "");
}

// The game's own key, through the client-file operations. Skipped where a game is installed: the test
// must not touch a real installation's key.
std::string GetSystemPath() {
    return game_search::FindGame(platform::SearchEnvironment::OfProcess()).systemPath;
}

TEST(Win32GameFolderTest, SystemPathComesFromTheGameKey) {
    win32_test::ScopedRegistryKey key(kGameKey);
    // Skips where the other tests assert, since an existing key is an expected state of the
    // machine here.
    if (!key.Usable()) {
        GTEST_SKIP() << "the game is installed here; its key is left alone";
    }
    // Without a folder the result is empty, not a bare "\System".
    EXPECT_EQ(GetSystemPath(), "");
    key.Write(KEY_WOW64_32KEY, {StringValue("Folder", "C:\\UnrealTournament\\")});
    EXPECT_EQ(game_search::ReadUTFolder(), "C:\\UnrealTournament\\");
    // The stored trailing backslash is kept and "\System" is appended to it, hence two backslashes
    // in the path.
    EXPECT_EQ(GetSystemPath(), "C:\\UnrealTournament\\\\System");
    // Replaces the string with a number under the same name, to show that the read's exception
    // passes through FindGame to the caller.
    key.Write(KEY_WOW64_32KEY, {RawValue("Folder", REG_DWORD, "\x05\0\0\0"s)});
    try {
        GetSystemPath();
        ADD_FAILURE() << "no error raised";
    } catch (const platform::ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Folder'");
    }
}

} // namespace
