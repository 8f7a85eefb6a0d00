// The Windows half of the registry cross-check, run under Wine in the stage's prefix: writes the values
// through Windows' registry API, as the game's installer and reg.exe would, and reads them back with our
// Win32 backend. The Linux half then reads the same prefix's system.reg once Wine has saved it.
#include "platform/errors.h"
#include "platform/registry.h"
#include "registry_reads.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

using crosscheck::kGameKey;
using crosscheck::Under;

// Converts in two calls: the first has no buffer and returns the length needed, the second fills
// it. The length is passed explicitly, so no terminating NUL is counted. For an empty text the API
// returns 0 and the result is empty, which the row for a key's default value needs as its name.
std::wstring Wide(std::string_view utf8) {
    const auto size = static_cast<int>(utf8.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// The text in the ANSI code page, or false when that code page cannot hold it.
bool Ansi(std::string_view utf8, std::string& ansi) {
    // Goes through UTF-16, since Windows converts between two 8-bit encodings only by way of wide
    // characters.
    const std::wstring wide = Wide(utf8);
    const auto size = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a character missing from the code page could turn into a
    // similar one while lossy stayed FALSE, and the test would then compare the wrong text instead
    // of skipping the row.
    ansi.assign(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                                             nullptr, 0, nullptr, &lossy)),
                '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(),
                        static_cast<int>(ansi.size()), nullptr, &lossy);
    // An empty text converts to an empty one with lossy still FALSE, so a row with an empty value
    // name or result is not skipped for it.
    return lossy == FALSE;
}

// A string's data as reg.exe stores it: UTF-16 with its terminating NUL.
std::string Sz(std::string_view utf8) {
    // The NUL is appended by hand because size() does not count the string's own terminator. A
    // wchar_t has two bytes on Windows, so Sz("x") gives 78 00 00 00 and Sz("") gives two zero
    // bytes.
    const std::wstring wide = Wide(utf8) + L'\0';
    return {reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)};
}

struct Write {
    const char* name;
    // Chooses which of the two copies of a key under Software receives the value. The game key is
    // written to both with different folders, so the read shows which one wins.
    REGSAM view; // KEY_WOW64_32KEY or KEY_WOW64_64KEY
    std::string key;
    std::string value;
    DWORD type;
    // A std::string can hold NULs, and its size is the exact byte count handed to the registry.
    std::string data; // the bytes stored
};

// Bytes given as they are: strings without a terminator, with NULs inside, of an odd length.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    // The braces pick the constructor from two iterators, because pointers cannot convert to char
    // elements.
    return {bytes.begin(), bytes.end()};
}

// Each row of kReads that expects text or a type error needs its value written here. Some rows
// matter for what they leave out: Split has only Other in the 32-bit view, and writing
// Parent\Child there creates Parent without a Folder, so both reads expect "" despite the 64-bit
// value. OddLength stores five bytes, two whole units and a half, and reads as "C:". Some literals
// are split because a hex escape takes in every hex digit after it: "\x01" directly followed by 7
// would be one character.
const Write kWrites[] = {
    {"GameFolder32", KEY_WOW64_32KEY, std::string(kGameKey), "Folder", REG_SZ, Sz("C:\\UnrealTournament")},
    {"GameFolder64", KEY_WOW64_64KEY, std::string(kGameKey), "Folder", REG_SZ, Sz("D:\\Games\\UT64")},
    {"Only64", KEY_WOW64_64KEY, Under("Only64"), "Folder", REG_SZ, Sz("C:\\UT64")},
    {"Accents", KEY_WOW64_32KEY, Under("Text"), "Accents", REG_SZ,
     Sz("C:\\Jeux\\Unreal Tournament \xc3\xa9t\xc3\xa9\\")},
    {"Quotes", KEY_WOW64_32KEY, Under("Text"), "Quotes", REG_SZ, Sz("C:\\Games\\\"UT\" 99")},
    {"EscapesAndTab", KEY_WOW64_32KEY, Under("Text"), "Escapes", REG_SZ,
     Sz("C:\\UT\\\xc3\xa9"
        "dition [GOTY] a\tb")},
    {"Empty", KEY_WOW64_32KEY, Under("Text"), "Empty", REG_SZ, Sz("")},
    {"UpperCaseName", KEY_WOW64_32KEY, Under("Text"), "FOLDER", REG_SZ, Sz("C:\\Case")},
    {"Expand", KEY_WOW64_32KEY, Under("Text"), "Expand", REG_EXPAND_SZ, Sz("%ProgramFiles%\\UT")},
    {"Wide", KEY_WOW64_64KEY, Under("Only64"), "Wide", REG_SZ, Sz("\xe4\xb8\xad\xe6\x96\x87 UT")},
    {"Dword", KEY_WOW64_64KEY, Under("Types"), "Dword", REG_DWORD, Bytes({5, 0, 0, 0})},
    {"Binary", KEY_WOW64_64KEY, Under("Types"), "Binary", REG_BINARY, "C:\\UT"},
    {"Multi", KEY_WOW64_64KEY, Under("Types"), "Multi", REG_MULTI_SZ,
     Sz("C:\\A") + Sz("C:\\B") + std::string(2, '\0')},
    {"LongBinary", KEY_WOW64_64KEY, Under("Types"), "Long", REG_BINARY, std::string(100, '\0')},
    {"LongNext", KEY_WOW64_64KEY, Under("Types"), "LongNext", REG_SZ, Sz("still read")},
    {"None", KEY_WOW64_64KEY, Under("Types"), "None", REG_NONE, Sz("")},
    {"Qword", KEY_WOW64_64KEY, Under("Types"), "Qword", REG_QWORD, Bytes({5, 0, 0, 0, 0, 0, 0, 0})},
    {"EscapedNames", KEY_WOW64_64KEY, Under("Cl\xc3\xa9 [x]"), "Fol\"der\\=", REG_SZ,
     Sz("ctl\x01"
        "7 \xf0\x9f\x98\x80 \xe4\xb8\xad"
        "a")},
    {"Default", KEY_WOW64_64KEY, Under("Cl\xc3\xa9 [x]"), "", REG_SZ, Sz("default")},
    {"EmptyExpand", KEY_WOW64_64KEY, Under("Cl\xc3\xa9 [x]"), "EmptyExpand", REG_EXPAND_SZ, Sz("")},
    {"SplitOther32", KEY_WOW64_32KEY, Under("Split"), "Other", REG_SZ, Sz("x")},
    {"SplitFolder64", KEY_WOW64_64KEY, Under("Split"), "Folder", REG_SZ, Sz("C:\\UT64")},
    {"Child32", KEY_WOW64_32KEY, Under("Parent\\Child"), "Folder", REG_SZ, Sz("child")},
    {"Parent64", KEY_WOW64_64KEY, Under("Parent"), "Folder", REG_SZ, Sz("C:\\UT64")},
    {"Unterminated", KEY_WOW64_64KEY, Under("Raw"), "Unterminated", REG_SZ,
     Bytes({0x43, 0, 0x3a, 0, 0x5c, 0, 0x55, 0, 0x54, 0})},
    {"EmbeddedNul", KEY_WOW64_64KEY, Under("Raw"), "EmbeddedNul", REG_SZ,
     Bytes({0x43, 0, 0x3a, 0, 0, 0, 0x6a, 0, 0, 0})},
    {"NulFirst", KEY_WOW64_64KEY, Under("Raw"), "NulFirst", REG_SZ, Bytes({0, 0, 0x41, 0, 0, 0})},
    {"Latin1", KEY_WOW64_64KEY, Under("Raw"), "Latin1", REG_SZ, Bytes({0xe9, 0, 0x74, 0, 0xe9, 0, 0, 0})},
    {"OddLength", KEY_WOW64_64KEY, Under("Raw"), "OddLength", REG_EXPAND_SZ, Bytes({0x43, 0, 0x3a, 0, 0x5c})},
    {"NoBytes", KEY_WOW64_64KEY, Under("Raw"), "Empty", REG_SZ, ""},
};

// Writes every value once, before the first read; a failed write names its row. The values stay for the
// Linux half.
class RegistryRead : public testing::TestWithParam<crosscheck::Read> {
protected:
    // Static, because GoogleTest calls it once for the suite, before any fixture object exists.
    static void SetUpTestSuite() {
        for (const Write& row : kWrites) {
            HKEY key = nullptr;
            // Opens the key if it is there and otherwise creates it with its missing parents, so
            // several rows can share a key and a second run on the same prefix simply overwrites.
            LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(row.key).c_str(), 0, nullptr, 0,
                                             KEY_SET_VALUE | row.view, nullptr, &key, nullptr);
            if (status == ERROR_SUCCESS) {
                // Stores the bytes with the given length, adding no terminator; the rows with
                // unterminated or odd data depend on that.
                status = RegSetValueExW(key, Wide(row.value).c_str(), 0, row.type,
                                        reinterpret_cast<const BYTE*>(row.data.data()),
                                        static_cast<DWORD>(row.data.size()));
                RegCloseKey(key);
            }
            // Covers both calls, since a failed creation leaves its status here and skips the
            // write. The failure is not fatal, so the remaining rows are still written.
            if (status != ERROR_SUCCESS) {
                ADD_FAILURE() << "writing " << row.name << " failed, error " << status;
            }
        }
    }
};

TEST_P(RegistryRead, OurWin32BackendReadsWhatTheApiWrote) {
    const crosscheck::Read& row = GetParam();
    std::string key;
    std::string value;
    std::string expected;
    // The table is in UTF-8, but this backend is compared in the ANSI code page, so all three
    // texts are converted. The expected text counts too: in code page 1252 an é fits as E9, while
    // a Chinese character does not and skips the row.
    if (!Ansi(row.key, key) || !Ansi(row.value, value) || !Ansi(row.expected, expected)) {
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " cannot hold the text; the Linux half reads it";
    }
    if (row.error) {
        try {
            platform::ReadLocalMachineString(key, value);
            ADD_FAILURE() << "no error";
        } catch (const platform::ERegistryException& error) {
            // Since expected is a std::string, this compares the text and not two pointers.
            EXPECT_EQ(error.what(), expected);
        }
    } else {
        // A missing key and a missing value both expect an empty string here, not an error.
        EXPECT_EQ(platform::ReadLocalMachineString(key, value), expected);
    }
}

// Runs the same rows under the same names as the Linux half, so the results of both can be matched
// row by row.
INSTANTIATE_TEST_SUITE_P(Rows, RegistryRead, testing::ValuesIn(crosscheck::kReads),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
