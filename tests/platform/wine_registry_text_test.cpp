// A registry file held whole (mapped) is passed over from key line to key line; read in pieces it is split
// into lines. Both must give what Wine loads, also where passing over could go wrong.
#include "platform/registry.h"
#include "reader/byte_search.h"
#include "registry_view.h"
#include "temp_prefix.h"
#include "wine_registry_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_view_literals;
namespace wine = platform::wine;

constexpr std::string_view kHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
constexpr char kGameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";

// Keys not asked for, as Wine writes them: the first is read line by line, those after it are passed over.
constexpr std::string_view kOtherKeys =
    "[Software\\\\Classes\\\\CLSID\\\\{00001E2B-0026-AFA6-C000-E29B2AF0CB79}] 1740266400\n"
    "#time=1db85804b37eb22\n@=\"PSFactoryBuffer\"\n\n"
    "[Software\\\\Classes\\\\CLSID\\\\{00001E2B-0026-AFA6-C000-E29B2AF0CB79}\\\\InprocServer32] 1740266400\n"
    "#time=1db85804b37eb22\n\"ThreadingModel\"=\"Both\"\n\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,"
    "0d,\\\n"
    "  0e,0f\n\n"
    "[System\\\\CurrentControlSet\\\\Services\\\\Service000001] 1740266400\n\"Start\"=dword:00000002\n\n";

wine::ByteSource Trickle(std::string_view text, std::size_t step) {
    return [text, step](std::span<char> buffer) mutable {
        const std::size_t count = std::min({step, buffer.size(), text.size()});
        text.copy(buffer.data(), count);
        text.remove_prefix(count);
        return count;
    };
}

wine::RegValue Sz(std::string_view ascii) {
    wine::RegValue value{wine::kRegSz, {}};
    for (const char c : ascii) {
        value.data += c;
        value.data += '\0';
    }
    value.data += "\0\0"sv;
    return value;
}

// ---- The value "a" of [Software\\Test] after keys passed over ----

struct PassOverRow {
    const char* name;
    std::string_view tail; // after the header and kOtherKeys
    std::optional<wine::RegValue> expected;
    bool keyFound;
};

std::ostream& operator<<(std::ostream& out, const PassOverRow& row) {
    return out << row.name;
}

class WineRegistryPassOverTest : public testing::TestWithParam<PassOverRow> {};

TEST_P(WineRegistryPassOverTest, HeldWholeAndReadInPiecesFindWhatWineLoads) {
    const PassOverRow& row = GetParam();
    const std::string text = std::string(kHeader) + std::string(kOtherKeys) + std::string(row.tail);
    // A second key shares the first 16 bytes of most key lines, so that passing over compares further.
    const std::string_view keys[] = {"Software\\Test", "Software\\Classes\\CLSID\\{00001E2B-0026}"};
    const wine::RegistryScan whole = wine::ScanRegistryText(text, keys, "a");
    EXPECT_EQ(whole.values[0], row.expected);
    EXPECT_EQ(whole.keysFound[0], row.keyFound);
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        const wine::RegistryScan pieces = wine::ScanRegistry(Trickle(text, step), keys, "a");
        EXPECT_EQ(pieces.win64, whole.win64) << "read " << step << " bytes at a time";
        for (std::size_t k = 0; k < std::size(keys); ++k) {
            EXPECT_EQ(pieces.values[k], whole.values[k]) << "key " << k << ", read " << step << " at a time";
            EXPECT_EQ(pieces.keysFound[k], whole.keysFound[k])
                << "key " << k << ", read " << step << " at a time";
        }
    }
}

const PassOverRow kPassOverRows[] = {
    {"KeyAfterOthers", "[Software\\\\Test] 1740266400\n#time=1\n\"a\"=\"x\"\n", Sz("x"), true},
    {"KeyLineSwallowedByHexList", "[Software\\\\Other] 1\n\"b\"=hex:01,\\\n[Software\\\\Test]\n\"a\"=\"x\"\n",
     std::nullopt, false},
    {"KeyLineSwallowedByHexChain",
     "[Software\\\\Other] 1\n\"b\"=hex:01,\\\n  02,\\\n[Software\\\\Test]\n\"a\"=\"x\"\n", std::nullopt,
     false},
    {"HexListEndedBeforeKeyLine",
     "[Software\\\\Other] 1\n\"b\"=hex:01,\\\n  02\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"CrLfLines", "[Software\\\\Other] 1\r\n\"b\"=\"1\"\r\n\r\n[Software\\\\Test] 1\r\n\"a\"=\"x\"\r\n",
     Sz("x"), true},
    {"CrLfKeyLineSwallowedByHexList",
     "[Software\\\\Other] 1\r\n\"b\"=hex:01,\\\r\n[Software\\\\Test]\r\n\"a\"=\"x\"\r\n", std::nullopt,
     false},
    {"KeyLineLastWithoutNewline", "[Software\\\\Other] 1\n\n[Software\\\\Test]", std::nullopt, true},
    {"ValueLastWithoutNewline", "[Software\\\\Test]\n\"a\"=\"x\"", Sz("x"), true},
    {"OtherKeyLastWithoutNewline", "[Software\\\\Test]\n\"a\"=\"x\"\n\n[Software\\\\Other] 1", Sz("x"), true},
    {"KeyLineInValues",
     "[Software\\\\Other] 1\n\"b\"=\"[Software\\\\Test]\"\n\"c\"=\"x\" [Software\\\\Test]\n\"a\"=\"no\"\n",
     std::nullopt, false},
    {"IndentedKeyLine", "[Software\\\\Other] 1\n \t[Software\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"KeyInOtherCase", "[SOFTWARE\\\\test]\n\"A\"=\"x\"\n", Sz("x"), true},
    {"SiblingInOtherCase", "[software\\\\TESTS]\n\"a\"=\"no\"\n", std::nullopt, false},
    {"OtherKeyStartingAsTheKey", "[Software\\\\TestX] 1\n\"a\"=\"no\"\n\n[Software\\\\Test] 1\n\"a\"=\"x\"\n",
     Sz("x"), true},
    {"EscapedLetters", "[Soft\\x0077are\\\\T\\145st]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"EscapedFirstLetter", "[\\x53oftware\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"EscapedSeparator", "[Software\\x5cTest]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"DoubledSeparator", "[Software\\\\\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"InvalidUtf8InName", "[Soft\xffware\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"EscapedBracketInName", "[Software\\\\Te\\]st] 1\n\"a\"=\"no\"\n", std::nullopt, false},
    {"SubkeyShowsKey", "[Software\\\\Test\\\\Sub] 1\n\"a\"=\"no\"\n", std::nullopt, true},
    // Wine drops the values after a malformed key line, takes an #arch line there as the file's own, and
    // reads every line of it as a line: a hex list continues nothing.
    {"UnclosedKeyThenArch", "[Software\\\\Other\n#arch=win32\n[Software\\\\Test]\n\"a\"=\"x\"\n",
     std::nullopt, false},
    {"EscapedCloseOnlyThenArch", "[Software\\\\Other\\] 1\n#arch=win32\n[Software\\\\Test]\n\"a\"=\"x\"\n",
     std::nullopt, false},
    {"NulBeforeCloseThenArch", "[Software\\\\Other\0] 1\n#arch=win32\n[Software\\\\Test]\n\"a\"=\"x\"\n"sv,
     std::nullopt, false},
    {"LeadingBackslashThenArch", "[\\\\Software\\\\Other] 1\n#arch=win32\n[Software\\\\Test]\n\"a\"=\"x\"\n",
     std::nullopt, false},
    {"NulAfterCloseKeepsKeyValid",
     "[Software\\\\Other] 1\0x\n#arch=win32\n[Software\\\\Test]\n\"a\"=\"x\"\n"sv, Sz("x"), true},
    {"EscapedBackslashBeforeClose",
     "[Software\\\\Other\\\\] 1\n#arch=win32\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
    {"TimesOfOtherLengths",
     "[Software\\\\Other] 17402664001\n\n[Software\\\\Other2]\n\n[Software\\\\Other3] 7\n#arch=win32\n\n"
     "[Software\\\\Test]\n\"a\"=\"x\"\n",
     Sz("x"), true},
    {"UnclosedKeyLeavesKeyLineToItself",
     "[Software\\\\Other\n\"b\"=hex:01,\\\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz("x"), true},
};
INSTANTIATE_TEST_SUITE_P(PassOver, WineRegistryPassOverTest, testing::ValuesIn(kPassOverRows),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- A prefix's system.reg mapped, and read through read() where a second link keeps it from being mapped
// ----

struct FileRow {
    const char* name;
    std::size_t keyLineAt; // where the game's key line starts
    std::size_t size;      // the file's size; its last line has no '\n'
};

std::ostream& operator<<(std::ostream& out, const FileRow& row) {
    return out << row.name;
}

constexpr std::string_view kGameKeyLine =
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament] 1740266400\n"
    "\"Folder\"=\"C:\\\\UT\"";

// kHeader, keys not asked for up to `keyLineAt`, the game's key, another key, and a last key line without
// '\n' that fills the file up to `size`.
std::string FileOf(const FileRow& row) {
    std::string text(kHeader);
    for (int n = 0; text.size() + 100 < row.keyLineAt; ++n) {
        text += "[Software\\Classes\\K" + std::to_string(n) + "]\n\"v\"=\"" + std::string(40, 'v') + "\"\n\n";
    }
    text.resize(row.keyLineAt, '\n');
    text += kGameKeyLine;
    if (text.size() < row.size) {
        text += "\n\n[Software\\Other] 1\n\n[Software\\Last]";
        text.resize(row.size, ']');
    }
    return text;
}

class WineRegistryFileTest : public testing::TestWithParam<FileRow> {
protected:
    test_support::TempPrefix prefix_;
};

// Wine rewrites in place a file reached through a symbolic link or with a second link, so such a file is
// read() rather than mapped.
TEST_P(WineRegistryFileTest, MappedAndReadFindTheGameFolder) {
    const std::string text = FileOf(GetParam());
    ASSERT_EQ(text.size(), GetParam().size);
    const std::filesystem::path file = prefix_.Root() / "system.reg";
    const std::filesystem::path real = prefix_.Root() / "real.reg";
    test_support::WriteBytes(file, text);
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "C:\\UT") << "mapped";
    std::filesystem::rename(file, real);
    std::filesystem::create_symlink(real.filename(), file);
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "C:\\UT") << "read() through a link";
    std::filesystem::remove(file);
    std::filesystem::create_hard_link(real, file);
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "C:\\UT") << "read() with a second link";
}

// A page of memory: a mapping of a file this long ends where the file does.
constexpr std::size_t kPage = 4096;

const FileRow kFileRows[] = {
    {"GameKeyEndsThePage", kPage - kGameKeyLine.size(), kPage},
    {"GameKeyLineAcrossThePage", kPage - 6, 2 * kPage},
    {"LastKeyLineEndsThePage", 1000, kPage},
    {"GameKeyFirst", kHeader.size(), 3 * kPage},
};
INSTANTIATE_TEST_SUITE_P(SystemReg, WineRegistryFileTest, testing::ValuesIn(kFileRows),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- The search for a key line's end and the next '[', in each form the processor may run ----

// The first place where the forms part from reading byte by byte, over texts of every length up to three
// 32-byte steps with the line's end (a '\n' or a NUL) and the next '[' at every place, a '[' before the
// line's end, and nothing past the text that a read could reach unseen: "" when they all agree.
std::string FirstDisagreement(bool avx2) {
    constexpr std::size_t kLongest = 3 * 32 + 4;
    for (std::size_t size = 0; size <= kLongest; ++size) {
        for (std::size_t lineEnd = 0; lineEnd <= size; ++lineEnd) {
            for (const char ender : {'\n', '\0'}) {
                for (std::size_t next = lineEnd + 1; next <= size + 1; ++next) {
                    std::vector<char> text(size, 'x');
                    if (lineEnd > 0) {
                        text[lineEnd - 1] = '[';
                    }
                    if (lineEnd < size) {
                        text[lineEnd] = ender;
                    }
                    if (next < size) {
                        text[next] = '[';
                    }
                    const char* end = text.data() + size;
                    const wine::LineSpan found = wine::FindLineSpan(text.data(), end, avx2);
                    const char* wantedEnd = text.data() + lineEnd;
                    const char* wantedNext = lineEnd < size && next < size ? text.data() + next : end;
                    if (found.lineEnd != wantedEnd || found.nextBracket != wantedNext) {
                        return "size " + std::to_string(size) + ", line end " + std::to_string(lineEnd) +
                               ", next '[' " + std::to_string(next);
                    }
                }
            }
        }
    }
    return "";
}

TEST(WineRegistryLineSpanTest, SixteenBytesAtATimeReadsAsByteByByte) {
    EXPECT_EQ(FirstDisagreement(false), "");
}

TEST(WineRegistryLineSpanTest, ThirtyTwoBytesAtATimeReadsAsByteByByte) {
    if (!wine::HasAvx2()) {
        GTEST_SKIP() << "this processor has no AVX2";
    }
    EXPECT_EQ(FirstDisagreement(true), "");
}

} // namespace
