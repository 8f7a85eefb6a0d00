/*
 * Checks how the text of a Wine registry file is turned into values, from single escapes up to the
 * string a caller gets for a key of the local machine. The first tables feed text straight to the
 * scanner, and many do so twice, once whole and once in small pieces, because both ways must
 * agree. Later ones cover the header, the choice between the plain key and its Wow6432Node twin,
 * and the conversion to UTF-8. The last group writes a real system.reg into a temporary prefix and
 * asks through ReadLocalMachineString, where absent, empty and unreadable values all come back as
 * an empty string and data of another type raises an error.
 */
#include "platform/errors.h"
#include "platform/registry.h"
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

namespace {

using namespace std::string_view_literals;
namespace wine = platform::wine;

// Written as a caller asks for it: single backslashes and no Wow6432Node. The lookup for a 32-bit
// program tries the other key by itself, and the file's own key lines double each backslash.
constexpr char kGameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
// Ends its line, so a body can follow directly. It holds no #arch, which makes each text built
// from it count as 32-bit unless the body adds one.
constexpr std::string_view kHeader = "WINE REGISTRY Version 2\n";

// String data as the registry holds it: UTF-16LE with the terminating NUL.
wine::RegValue Str(std::uint32_t type, std::u16string_view text) {
    // Each unit is stored low byte first whatever the machine's own order: U+4E2D becomes 2d 4e.
    wine::RegValue value{type, {}};
    for (const char16_t unit : text) {
        value.data += static_cast<char>(unit & 0xff);
        value.data += static_cast<char>(unit >> 8);
    }
    // The view literal carries its length of two. As a plain C string this would end at its first
    // NUL and append nothing.
    value.data += "\0\0"sv;
    return value;
}

wine::RegValue Sz(std::u16string_view text) {
    return Str(wine::kRegSz, text);
}

// Adds no terminator, so the bytes compare exactly as listed. Data that contains a NUL has to be
// passed as a view literal, or it would be cut there.
wine::RegValue Bytes(std::uint32_t type, std::string_view bytes) {
    return {type, std::string(bytes)};
}

// What a value with unreadable data is expected to become. It is a value that is present, and so
// not the same as std::nullopt, which means that no such value was found.
const wine::RegValue kEmptyNone{wine::kRegNone, ""};

// Hands `text` out a few bytes at a time, so that lines and continuations straddle every refill.
wine::ByteSource Trickle(std::string_view text, std::size_t step) {
    // The lambda keeps its own view and shortens it at each call, hence `mutable`. It does not own
    // the characters, so the text must outlive the source.
    return [text, step](std::span<char> buffer) mutable {
        // The smallest of the three bounds keeps the copy inside both the buffer and what is left
        // of the text. Once the text is used up this is 0, and stays 0 on further calls, which is
        // the only sign of the end the reader gets.
        const std::size_t count = std::min({step, buffer.size(), text.size()});
        text.copy(buffer.data(), count);
        text.remove_prefix(count);
        return count;
    };
}

// ---- The value "a" of [Software\\Test], read from a file body after the header line ----

struct ValueRow {
    const char* name;
    std::string_view body;
    // std::nullopt means the value is not found. A value that is found but empty is spelled out
    // with its type.
    std::optional<wine::RegValue> expected;
};

// GoogleTest prints a failing row through this operator, found by the type's namespace. Showing
// the name alone keeps long registry texts out of the message.
std::ostream& operator<<(std::ostream& out, const ValueRow& row) {
    return out << row.name;
}

class WineRegistryValueTest : public testing::TestWithParam<ValueRow> {};

TEST_P(WineRegistryValueTest, FindsWhatWineLoads) {
    // Joining through the view's length, not up to a NUL, lets the body of NulByteEndsTheLine
    // arrive whole.
    const std::string text = std::string(kHeader) + std::string(GetParam().body);
    EXPECT_EQ(wine::FindRegistryValue(text, "Software\\Test", "a"), GetParam().expected);
    // Without #arch only the plain key counts, so the file read piece by piece must give the same.
    EXPECT_EQ(wine::FindValueFor32BitProgram(Trickle(text, 3), "Software\\Test", "a"), GetParam().expected);
}

std::string ValueRowName(const testing::TestParamInfo<ValueRow>& info) {
    return info.param.name;
}

// Two layers of escaping meet here: C++ removes one, and what remains is what the file holds. \x
// takes up to four hex digits, so \x00e9d is U+00E9 followed by the letter d, while in caf\xe9r
// the r ends it early. An octal escape takes three at most: \1011 is 101 octal, which is A, and
// then the digit 1. In the invalid UTF-8 row the literal is split before its last b, because C++
// would otherwise read that b as one more digit of \xaf.
const ValueRow kEscapeRows[] = {
    {"EscapedBackslash", "[Software\\\\Test]\n\"a\"=\"x\\\\y\"\n", Sz(u"x\\y")},
    {"EscapedQuote", "[Software\\\\Test]\n\"a\"=\"say \\\"hi\\\"\"\n", Sz(u"say \"hi\"")},
    {"HexEscapeEndsAtNonHexCharacter", "[Software\\\\Test]\n\"a\"=\"caf\\xe9r\"\n", Sz(u"caf\u00e9r")},
    {"HexEscapeEndsAfterFourDigits", "[Software\\\\Test]\n\"a\"=\"\\x00e9d\"\n", Sz(u"\u00e9d")},
    {"HexEscapeOfCjkCharacter", "[Software\\\\Test]\n\"a\"=\"\\x4e2d\"\n", Sz(u"\u4e2d")},
    {"HexEscapeWithoutDigitIsLetterX", "[Software\\\\Test]\n\"a\"=\"\\xg\"\n", Sz(u"xg")},
    {"OctalEscapeTakesAtMostThreeDigits", "[Software\\\\Test]\n\"a\"=\"\\1011\"\n", Sz(u"A1")},
    {"OctalZeroIsNul", "[Software\\\\Test]\n\"a\"=\"x\\0y\"\n", Sz(u"x\0y"sv)},
    {"LetterEscapes", "[Software\\\\Test]\n\"a\"=\"\\a\\b\\e\\f\\n\\r\\t\\v\"\n", Sz(u"\a\b\x1b\f\n\r\t\v")},
    {"OtherEscapedCharacterStandsForItself", "[Software\\\\Test]\n\"a\"=\"\\q\\[\"\n", Sz(u"q[")},
    {"SurrogatePairAsTwoEscapes", "[Software\\\\Test]\n\"a\"=\"\\xd83d\\xde00\"\n", Sz(u"\U0001F600")},
    {"RawUtf8", "[Software\\\\Test]\n\"a\"=\"\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80\"\n",
     Sz(u"\u00e9t\u00e9 \U0001F600")},
    {"InvalidUtf8IsDropped",
     "[Software\\\\Test]\n\"a\"=\"a\xff\x80\xe2\x82z\xc0\xaf"
     "b\"\n",
     Sz(u"azb")},
    {"TextAfterClosingQuoteIgnored", "[Software\\\\Test]\n\"a\"=\"x\" trailing \"junk\n", Sz(u"x")},
};
INSTANTIATE_TEST_SUITE_P(Escapes, WineRegistryValueTest, testing::ValuesIn(kEscapeRows), ValueRowName);

// A dword is stored low byte first, so 2a becomes 2a 00 00 00. hex data is taken byte for byte
// with its type from the brackets, and no terminator is added to it, whereas a str value gets one:
// the str(7) row thus ends in two NULs, its own and the added one. An empty hex list is valid and
// keeps the type REG_BINARY, unlike the malformed data further down.
const ValueRow kTypeRows[] = {
    {"PlainString", "[Software\\\\Test]\n\"a\"=\"C:\\\\UnrealTournament\"\n", Sz(u"C:\\UnrealTournament")},
    {"StrTag", "[Software\\\\Test]\n\"a\"=str:\"x\"\n", Sz(u"x")},
    {"ExpandStringNotExpanded", "[Software\\\\Test]\n\"a\"=str(2):\"%SystemRoot%\\\\x\"\n",
     Str(wine::kRegExpandSz, u"%SystemRoot%\\x")},
    {"MultiString", "[Software\\\\Test]\n\"a\"=str(7):\"C:\\\\Foo\\0C:\\\\Bar\\0\"\n",
     Str(wine::kRegMultiSz, u"C:\\Foo\0C:\\Bar\0"sv)},
    {"Dword", "[Software\\\\Test]\n\"a\"=dword:2a\n", Bytes(wine::kRegDword, "\x2a\0\0\0"sv)},
    {"DwordFullWidth", "[Software\\\\Test]\n\"a\"=dword:deadbeef\n",
     Bytes(wine::kRegDword, "\xef\xbe\xad\xde"sv)},
    {"Binary", "[Software\\\\Test]\n\"a\"=hex:de,ad,be,ef\n", Bytes(wine::kRegBinary, "\xde\xad\xbe\xef")},
    {"BinaryWithBlanksAroundCommas", "[Software\\\\Test]\n\"a\"=hex:01 , 02 ,\t03 \n",
     Bytes(wine::kRegBinary, "\1\2\3")},
    {"BinaryContinuedOnNextLine", "[Software\\\\Test]\n\"a\"=hex:01,02,\\\n  03\n",
     Bytes(wine::kRegBinary, "\1\2\3")},
    {"BinaryContinuedTwice", "[Software\\\\Test]\n\"a\"=hex:01,\\\n  02,\\\n\t03\n",
     Bytes(wine::kRegBinary, "\1\2\3")},
    {"EmptyBinary", "[Software\\\\Test]\n\"a\"=hex:\n", Bytes(wine::kRegBinary, "")},
    {"HexWithTypeNumber", "[Software\\\\Test]\n\"a\"=hex(b):01,00\n", Bytes(0xb, "\1\0"sv)},
    {"HexOfExpandString", "[Software\\\\Test]\n\"a\"=hex(2):41,00,00,00\n",
     Bytes(wine::kRegExpandSz, "A\0\0\0"sv)},
    {"DefaultValueIsNotNamedA", "[Software\\\\Test]\n@=\"x\"\n", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Types, WineRegistryValueTest, testing::ValuesIn(kTypeRows), ValueRowName);

// Wine keeps a value whose data it cannot read, empty and of type REG_NONE; a bad name loses the line.
const ValueRow kMalformedRows[] = {
    {"UnknownStringType", "[Software\\\\Test]\n\"a\"=str(6):\"x\"\n", kEmptyNone},
    {"UnknownTag", "[Software\\\\Test]\n\"a\"=text:x\n", kEmptyNone},
    {"StringWithoutClosingQuote", "[Software\\\\Test]\n\"a\"=\"abc\n", kEmptyNone},
    {"StringEndingInBackslash", "[Software\\\\Test]\n\"a\"=\"abc\\\n", kEmptyNone},
    {"HexItemAboveFF", "[Software\\\\Test]\n\"a\"=hex:100\n", kEmptyNone},
    {"BlankBeforeFirstHexItem", "[Software\\\\Test]\n\"a\"=hex: 01\n", kEmptyNone},
    {"HexWithJunk", "[Software\\\\Test]\n\"a\"=hex:01,zz\n", kEmptyNone},
    {"HexContinuedPastEndOfFile", "[Software\\\\Test]\n\"a\"=hex:01,\\", kEmptyNone},
    {"MalformedDataReplacesEarlierValue", "[Software\\\\Test]\n\"a\"=\"good\"\n\"a\"=bogus\n", kEmptyNone},
    {"NameWithoutClosingQuote", "[Software\\\\Test]\n\"a\"=\"good\"\n\"a=\"bad\"\n", Sz(u"good")},
    {"NameWithoutEquals", "[Software\\\\Test]\n\"a\"=\"good\"\n\"a\" \"bad\"\n", Sz(u"good")},
    {"MalformedLineThenGoodOne", "[Software\\\\Test]\n\"b\"=hex:zz\n\"a\"=\"good\"\n", Sz(u"good")},
};
INSTANTIATE_TEST_SUITE_P(Malformed, WineRegistryValueTest, testing::ValuesIn(kMalformedRows), ValueRowName);

const ValueRow kStructureRows[] = {
    {"KeyAndValueNamesIgnoreCase", "[software\\\\TEST]\n\"A\"=\"x\"\n", Sz(u"x")},
    {"NamesCompareAfterUnescaping", "[Soft\\x0077are\\\\Test]\n\"\\x61\"=\"x\"\n", Sz(u"x")},
    {"LastValueWins", "[Software\\\\Test]\n\"a\"=\"first\"\n\"a\"=\"second\"\n", Sz(u"second")},
    {"RepeatedKeyMerges",
     "[Software\\\\Test]\n\"a\"=\"first\"\n[Software\\\\Other]\n\"a\"=\"other\"\n[SOFTWARE\\\\test]\n\"b\"="
     "\"x\"\n",
     Sz(u"first")},
    {"RepeatedKeyReplacesValue",
     "[Software\\\\Test]\n\"a\"=\"first\"\n\n[Software\\\\Test] 1\n\"a\"=\"second\"\n", Sz(u"second")},
    {"TimestampAndKeyOptions",
     "[Software\\\\Test] 1740266400\n#time=1db85804b37eb22\n#class=\"c\"\n#link\n\"a\"=\"x\"\n", Sz(u"x")},
    {"LeadingBlanksAndComments", ";; comment\n  \t[Software\\\\Test]\n; comment\nnonsense\n \t\"a\"=\"x\"\n",
     Sz(u"x")},
    {"CrLfLines", "[Software\\\\Test] 1\r\n#time=1\r\n\"a\"=hex:01,\\\r\n  02\r\n",
     Bytes(wine::kRegBinary, "\1\2")},
    {"BlanksAroundEquals", "[Software\\\\Test]\n\"a\" = \"x\"\n", Sz(u"x")},
    {"RunsOfBackslashesSeparateOnce", "[Software\\\\\\\\Test\\\\]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"ValueBeforeAnyKeyBelongsNowhere", "\"a\"=\"x\"\n[Software\\\\Test]\n", std::nullopt},
    {"SubkeyIsAnotherKey", "[Software\\\\Test\\\\Sub]\n\"a\"=\"x\"\n", std::nullopt},
    {"ParentIsAnotherKey", "[Software]\n\"a\"=\"x\"\n", std::nullopt},
    {"OtherKeyEndsTheKey", "[Software\\\\Test]\n[Software\\\\Other]\n\"a\"=\"x\"\n", std::nullopt},
    {"MalformedKeyEndsTheKey", "[Software\\\\Test]\n[Software\\\\Test\n\"a\"=\"x\"\n", std::nullopt},
    {"LeadingBackslashMakesKeyInvalid", "[\\\\Software\\\\Test]\n\"a\"=\"x\"\n", std::nullopt},
    {"HexContinuationSwallowsKeyLine",
     "[Software\\\\Other]\n\"b\"=hex:01,\\\n[Software\\\\Test]\n\"a\"=\"x\"\n", std::nullopt},
    {"HexContinuationKeepsKeyOpen", "[Software\\\\Test]\n\"b\"=hex:01,\\\n[Software\\\\Other]\n\"a\"=\"x\"\n",
     Sz(u"x")},
    {"NoNewlineAtEnd", "[Software\\\\Test]\n\"a\"=\"x\"", Sz(u"x")},
    {"SeparatorWrittenAsHexEscape", "[Software\\x5cTest]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"BracketInsideValueStartsNoKey", "[Software\\\\Other]\n\"b\"=\"[Software\\\\Test]\"\n\"a\"=\"x\"\n",
     std::nullopt},
    {"ContinuationChainSwallowsKeyLine",
     "[Software\\\\Other]\n\"b\"=hex:01,\\\n  02,\\ junk\n[Software\\\\Test]\n\"a\"=\"x\"\n", std::nullopt},
    {"EndedHexListLeavesKeyLineAlone",
     "[Software\\\\Other]\n\"b\"=hex:01,\\\n  02\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"MalformedHexListLeavesKeyLineAlone",
     "[Software\\\\Other]\n\"b\"=hex:01,zz\\\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"ValueAfterMalformedKeyIsNotEvenParsed",
     "[Software\\\\Other\n\"b\"=hex:01,\\\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"NulByteEndsTheLine", "[Software\\\\Test]\n\"a\"=\"x\0\"\n\"b\"=\"y\"\n"sv, kEmptyNone},
};
INSTANTIATE_TEST_SUITE_P(Structure, WineRegistryValueTest, testing::ValuesIn(kStructureRows), ValueRowName);

// The file holds [Name\]x\[y]: the escaped bracket does not end the key, only the last one does.
// The empty value name asks for the key's default value, which the file writes as @.
TEST(WineRegistryKeyNameTest, EscapedBracketsBelongToTheName) {
    const std::string text = std::string(kHeader) + "[Name\\]x\\[y]\n@=\"x\"\n";
    EXPECT_EQ(wine::FindRegistryValue(text, "Name]x[y", ""), Sz(u"x"));
}

// ---- The key path asked for, as a caller writes it: compared with each key line only as far as they agree
// ----

struct AskedPathRow {
    const char* name;
    // UTF-8 with single backslashes, not the escaped form used in the file.
    std::string path;
    // A std::string, unlike the body of a ValueRow, because some rows are put together at run
    // time.
    std::string body;
    std::optional<wine::RegValue> expected;
};

std::ostream& operator<<(std::ostream& out, const AskedPathRow& row) {
    return out << row.name;
}

class WineRegistryAskedPathTest : public testing::TestWithParam<AskedPathRow> {};

TEST_P(WineRegistryAskedPathTest, FindsTheKeyItNames) {
    const std::string text = std::string(kHeader) + GetParam().body;
    EXPECT_EQ(wine::FindRegistryValue(text, GetParam().path, "a"), GetParam().expected);
    // None of the bodies has #arch, so the 32-bit lookup must agree with the plain one. Pieces of
    // five bytes also split long key names over many reads.
    EXPECT_EQ(wine::FindValueFor32BitProgram(Trickle(text, 5), GetParam().path, "a"), GetParam().expected);
}

std::string AskedPathRowName(const testing::TestParamInfo<AskedPathRow>& info) {
    return info.param.name;
}

// Longer than the room the scan keeps for a path as written, so the rest of it is compared by decoding.
const std::string kLongComponent(200, 'q');

// Has to stay below kLongComponent, since the rows are built from it when the program starts. The
// near misses hold "no" to show a match that stops too early or too late: a path cut at its NUL is
// Soft, not Softw, and a key with only the first half of a surrogate pair is a different key. For
// the long path, substr(1) leaves 199 letters; adding \x71, which is q, makes the 200 that match,
// and without it the key is not found.
const AskedPathRow kAskedPathRows[] = {
    {"OuterAndDoubledBackslashesSeparateOnce", "\\Software\\\\Test\\",
     "[Software\\\\Tes]\n\"a\"=\"no\"\n[Software\\\\Test]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"Utf8PathMatchesEscape", "Caf\xc3\xa9", "[CafE]\n\"a\"=\"no\"\n[Caf\\x00e9]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"Utf8PathMatchesRawUtf8", "Caf\xc3\xa9", "[Caf\xc3\xa9]\n\"a\"=\"x\"\n[Caf]\n\"a\"=\"no\"\n", Sz(u"x")},
    {"Utf8PathOfTwoUnits", "K\xf0\x9f\x98\x80", "[K\\xd83d\\xde00]\n\"a\"=\"x\"\n[K\\xd83d]\n\"a\"=\"no\"\n",
     Sz(u"x")},
    {"PathCutAtNul", std::string("Soft\0ware", 9), "[Softw]\n\"a\"=\"no\"\n[Soft]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"LongPathFound", "Software\\" + kLongComponent,
     "[Software\\\\" + kLongComponent + "x]\n\"a\"=\"no\"\n[Software\\\\" + kLongComponent +
         "]\n\"a\"=\"x\"\n[Software\\\\" + kLongComponent + "\\\\Sub]\n\"a\"=\"no\"\n",
     Sz(u"x")},
    {"LongPathWrittenWithEscapeFound", "Software\\" + kLongComponent,
     "[Software\\\\" + kLongComponent.substr(1) + "\\x71]\n\"a\"=\"x\"\n", Sz(u"x")},
    {"LongPathAbsent", "Software\\" + kLongComponent,
     "[Software\\\\" + kLongComponent.substr(1) + "]\n\"a\"=\"no\"\n", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(KeyPaths, WineRegistryAskedPathTest, testing::ValuesIn(kAskedPathRows),
                         AskedPathRowName);

// The line comes in at least five pieces, since 300,000 characters do not fit in four of 70,000,
// so the reader has to join them before it can judge the closing quote.
TEST(WineRegistryKeyNameTest, LineLongerThanTheReadBufferIsReadWhole) {
    const std::string folder(300'000, 'x');
    const std::string text = std::string(kHeader) + "[K]\n\"a\"=\"" + folder + "\"\n";
    // Copying each char into a char16_t is a valid conversion here only because the text is plain
    // ASCII.
    EXPECT_EQ(wine::FindValueFor32BitProgram(Trickle(text, 70'000), "K", "a"),
              Str(wine::kRegSz, std::u16string(folder.begin(), folder.end())));
}

// Results stand in the order of the keys asked for, not in the order of the file: B is asked first
// and found last. A key that is absent keeps its place with std::nullopt, so an index into `keys`
// is also an index into `values`.
TEST(WineRegistryKeyNameTest, OnePassFindsEachKeyAskedFor) {
    const std::string text = std::string(kHeader) + "[A]\n\"v\"=\"1\"\n[B]\n\"v\"=\"2\"\n";
    const std::string_view keys[] = {"B", "C", "A"};
    const wine::RegistryScan scan = wine::ScanRegistryText(text, keys, "v");
    // ASSERT and not EXPECT, as the lines below would read past the end of a shorter vector.
    ASSERT_EQ(scan.values.size(), 3u);
    EXPECT_EQ(scan.values[0], Sz(u"2"));
    EXPECT_EQ(scan.values[1], std::nullopt);
    EXPECT_EQ(scan.values[2], Sz(u"1"));
}

// ---- The header line and #arch ----

struct HeaderRow {
    const char* name;
    std::string_view text;
    // Independent of `win64`: after two contradicting #arch lines the rest of the file is refused,
    // yet the first of them still counts as the declaration, so that row expects false and true.
    bool found;
    bool win64;
};

std::ostream& operator<<(std::ostream& out, const HeaderRow& row) {
    return out << row.name;
}

class WineRegistryHeaderTest : public testing::TestWithParam<HeaderRow> {};

TEST_P(WineRegistryHeaderTest, DecidesWhetherTheFileCountsAndItsArchitecture) {
    const HeaderRow& row = GetParam();
    EXPECT_EQ(wine::FindRegistryValue(row.text, "K", "a").has_value(), row.found);
    EXPECT_EQ(wine::DeclaresWin64(row.text), row.win64);
}

// #arch describes the file only as long as no valid key has been opened; after [K] it is an option
// of that key. A malformed key line opens nothing, so an #arch behind it still counts. The \xff
// row gets there by a detour: the invalid byte is dropped, the name left over starts with a
// backslash, and such a key is invalid. The header must match its line exactly, without a blank
// before or after it, though a CR before the line feed does no harm.
const HeaderRow kHeaderRows[] = {
    {"Win64",
     "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n[K]\n\"a\"=\"x\"\n",
     true, true},
    {"Win32", "WINE REGISTRY Version 2\n#arch=win32\n[K]\n\"a\"=\"x\"\n", true, false},
    {"NoArchMeans32Bit", "WINE REGISTRY Version 2\n[K]\n\"a\"=\"x\"\n", true, false},
    {"CrLfHeader", "WINE REGISTRY Version 2\r\n#arch=win64\r\n[K]\r\n\"a\"=\"x\"\r\n", true, true},
    {"ArchAfterMalformedKeyIsGlobal", "WINE REGISTRY Version 2\n[Bad\n#arch=win64\n[K]\n\"a\"=\"x\"\n", true,
     true},
    {"ArchAfterKeyLeftStartingWithBackslashIsGlobal",
     "WINE REGISTRY Version 2\n[\xff\\\\K]\n#arch=win64\n[K]\n\"a\"=\"x\"\n", true, true},
    {"ArchAfterFirstKeyIsAKeyOption", "WINE REGISTRY Version 2\n[K]\n#arch=win64\n\"a\"=\"x\"\n", true,
     false},
    {"UnknownArchRefusesFile", "WINE REGISTRY Version 2\n#arch=win65\n[K]\n\"a\"=\"x\"\n", false, false},
    {"ContradictingArchRefusesRest", "WINE REGISTRY Version 2\n#arch=win64\n#arch=win32\n[K]\n\"a\"=\"x\"\n",
     false, true},
    {"OtherVersion", "WINE REGISTRY Version 1\n[K]\n\"a\"=\"x\"\n", false, false},
    {"BlankBeforeHeader", " WINE REGISTRY Version 2\n[K]\n\"a\"=\"x\"\n", false, false},
    {"TrailingBlankAfterHeader", "WINE REGISTRY Version 2 \n[K]\n\"a\"=\"x\"\n", false, false},
    {"RegeditExport", "Windows Registry Editor Version 5.00\n[K]\n\"a\"=\"x\"\n", false, false},
    {"EmptyText", "", false, false},
};
INSTANTIATE_TEST_SUITE_P(Header, WineRegistryHeaderTest, testing::ValuesIn(kHeaderRows),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Which key a 32-bit program reads ----

struct ViewRow {
    const char* name;
    std::string_view text;
    // std::nullopt also stands for a value that the plain key does hold but that the Wow6432Node
    // key hides.
    std::optional<wine::RegValue> expected;
};

std::ostream& operator<<(std::ostream& out, const ViewRow& row) {
    return out << row.name;
}

class WineRegistryViewTest : public testing::TestWithParam<ViewRow> {};

TEST_P(WineRegistryViewTest, LooksInWow6432NodeFirstOnlyIn64BitPrefix) {
    EXPECT_EQ(wine::FindValueFor32BitProgram(GetParam().text, kGameKey, "Folder"), GetParam().expected);
}

// Macros and not constants, because the rows join them to the neighbouring string literals at
// compile time. Both end in a newline, so a value line can follow at once.
#define WOW_KEY "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament]\n"
#define PLAIN_KEY "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament]\n"

// In a 64-bit prefix it is the existence of the Wow6432Node key that decides, not whether it holds
// the value: once it exists, the plain key is no longer asked. A subkey alone is enough to prove
// that it exists. UnrealTournament2004 merely begins with the same letters and proves nothing, so
// names must be compared up to the end of a component. Without win64 the Wow6432Node key is
// ignored altogether.
const ViewRow kViewRows[] = {
    {"Win64BothKeys",
     "WINE REGISTRY Version 2\n#arch=win64\n" WOW_KEY "\"Folder\"=\"wow\"\n" PLAIN_KEY
     "\"Folder\"=\"plain\"\n",
     Sz(u"wow")},
    {"Win64PlainKeyFirstInFile",
     "WINE REGISTRY Version 2\n#arch=win64\n" PLAIN_KEY "\"Folder\"=\"plain\"\n" WOW_KEY
     "\"Folder\"=\"wow\"\n",
     Sz(u"wow")},
    {"Win64OnlyPlainKey", "WINE REGISTRY Version 2\n#arch=win64\n" PLAIN_KEY "\"Folder\"=\"plain\"\n",
     Sz(u"plain")},
    {"Win64WowKeyWithoutValueHidesPlainKey",
     "WINE REGISTRY Version 2\n#arch=win64\n" WOW_KEY "\"Other\"=\"wow\"\n" PLAIN_KEY
     "\"Folder\"=\"plain\"\n",
     std::nullopt},
    {"Win64WowKeyShownOnlyBySubkeyHidesPlainKey",
     "WINE REGISTRY Version 2\n#arch=win64\n"
     "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament\\\\Child]\n"
     "\"a\"=\"b\"\n" PLAIN_KEY "\"Folder\"=\"plain\"\n",
     std::nullopt},
    {"Win64SiblingOfWowKeyDoesNotHidePlainKey",
     "WINE REGISTRY Version 2\n#arch=win64\n"
     "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament2004]\n"
     "\"Folder\"=\"ut2004\"\n" PLAIN_KEY "\"Folder\"=\"plain\"\n",
     Sz(u"plain")},
    {"Win64WowKeyInOtherCase",
     "WINE REGISTRY Version 2\n#arch=win64\n"
     "[SOFTWARE\\\\WOW6432NODE\\\\unreal technology\\\\installed "
     "apps\\\\unrealtournament]\n\"folder\"=\"wow\"\n",
     Sz(u"wow")},
    {"Win64Neither",
     "WINE REGISTRY Version 2\n#arch=win64\n[Software\\\\Unreal Technology]\n\"Folder\"=\"x\"\n",
     std::nullopt},
    {"Win32BothKeys",
     "WINE REGISTRY Version 2\n#arch=win32\n" WOW_KEY "\"Folder\"=\"wow\"\n" PLAIN_KEY
     "\"Folder\"=\"plain\"\n",
     Sz(u"plain")},
    {"Win32OnlyWowKey", "WINE REGISTRY Version 2\n#arch=win32\n" WOW_KEY "\"Folder\"=\"wow\"\n",
     std::nullopt},
    {"NoArchOnlyWowKey", "WINE REGISTRY Version 2\n" WOW_KEY "\"Folder\"=\"wow\"\n", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Views, WineRegistryViewTest, testing::ValuesIn(kViewRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Two lookups of different values in one pass answer each as a pass of its own would: the game's key beside
// GOG's, whichever is asked first, also where a value of the same name stands in the other key.
TEST_P(WineRegistryViewTest, TwoLookupsInOnePassAnswerAsApart) {
    const std::string text = std::string(GetParam().text) +
                             "[Software\\Wow6432Node\\GOG.com\\Games\\1207658692]\n\"path\"=\"gog\"\n"
                             "\"Folder\"=\"not this\"\n";
    constexpr std::string_view kGog = "Software\\GOG.com\\Games\\1207658692";
    // The single lookups set the standard that the two combined passes below are measured against.
    const std::optional<wine::RegValue> game = wine::FindValueFor32BitProgram(text, kGameKey, "Folder");
    const std::optional<wine::RegValue> gog = wine::FindValueFor32BitProgram(text, kGog, "path");
    EXPECT_EQ(game, GetParam().expected);
    const wine::ValueLookup gameFirst[] = {{kGameKey, "Folder"}, {kGog, "path"}};
    // The answers follow the order of the request, so swapping the two lookups swaps the expected
    // vector as well.
    EXPECT_EQ(wine::FindValuesFor32BitProgram(Trickle(text, 7), gameFirst),
              (std::vector<std::optional<wine::RegValue>>{game, gog}));
    const wine::ValueLookup gogFirst[] = {{kGog, "path"}, {kGameKey, "Folder"}};
    EXPECT_EQ(wine::FindValuesFor32BitProgram(Trickle(text, 7), gogFirst),
              (std::vector<std::optional<wine::RegValue>>{gog, game}));
}

TEST(WineRegistryViewTest, KeysOutsideSoftwareHaveNo32BitView) {
    const std::string text =
        std::string(kHeader) +
        "#arch=win64\n[System\\\\Wow6432Node\\\\X]\n\"a\"=\"wow\"\n[System\\\\X]\n\"a\"=\"plain\"\n";
    // The Wow6432Node key stands first in the file and has a value of the same name, so
    // redirecting this path by mistake would give "wow".
    EXPECT_EQ(wine::FindValueFor32BitProgram(text, "System\\X", "a"), Sz(u"plain"));
}

TEST(WineRegistryViewTest, ExplicitWow6432NodePathIsNotRedirectedAgain) {
    const std::string text =
        std::string(kHeader) + "#arch=win64\n[Software\\\\Wow6432Node\\\\X]\n\"a\"=\"wow\"\n";
    EXPECT_EQ(wine::FindValueFor32BitProgram(text, "Software\\Wow6432Node\\X", "a"), Sz(u"wow"));
}

// ---- String data to UTF-8 ----

struct Utf8Row {
    const char* name;
    // Raw bytes, where an odd count is allowed.
    std::string_view data; // UTF-16LE
    std::string_view expected;
};

std::ostream& operator<<(std::ostream& out, const Utf8Row& row) {
    return out << row.name;
}

class WineRegistryStringTest : public testing::TestWithParam<Utf8Row> {};

TEST_P(WineRegistryStringTest, ConvertsToUtf8) {
    EXPECT_EQ(wine::RegStringToUtf8(GetParam().data), GetParam().expected);
}

// Each pair of bytes is one unit, low byte first: 2d 4e is U+4E2D and becomes e4 b8 ad. 3d d8 is a
// high surrogate; followed by 00 de it makes one character of four bytes, but followed by A it
// turns into the replacement character ef bf bd and the A is kept. That literal is split because
// C++ would read the A as another digit of \xd8.
const Utf8Row kUtf8Rows[] = {
    {"CutAtFirstNul", "C\0:\0\0\0x\0\0\0"sv, "C:"},
    {"WithoutTerminatingNul", "U\0T\0"sv, "UT"},
    {"OddTrailingByteIgnored", "U\0T\0X"sv, "UT"},
    {"Empty", "", ""},
    {"OnlyNul", "\0\0"sv, ""},
    {"TwoByteCharacter", "\xe9\0"sv, "\xc3\xa9"},
    {"ThreeByteCharacter", "\x2d\x4e"sv, "\xe4\xb8\xad"},
    {"SurrogatePairIsOneCharacter", "\x3d\xd8\x00\xde"sv, "\xf0\x9f\x98\x80"},
    {"UnpairedHighSurrogate",
     "\x3d\xd8"
     "A\0"sv,
     "\xef\xbf\xbd"
     "A"},
    {"UnpairedLowSurrogate", "\x00\xde"sv, "\xef\xbf\xbd"},
};
INSTANTIATE_TEST_SUITE_P(Strings, WineRegistryStringTest, testing::ValuesIn(kUtf8Rows),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- ReadLocalMachineString on a prefix's system.reg ----

struct LookupRow {
    const char* name;
    std::string_view body; // system.reg after the header of a 64-bit prefix
    // An empty string covers a missing key, a missing value, an empty one and a malformed one
    // alike; this call does not tell them apart.
    std::string_view expected;
};

std::ostream& operator<<(std::ostream& out, const LookupRow& row) {
    return out << row.name;
}

class WineRegistryLookupTest : public testing::TestWithParam<LookupRow> {
protected:
    // GoogleTest builds a new fixture object for each row, so every row starts with a prefix of
    // its own.
    test_support::TempPrefix prefix_;
};

TEST_P(WineRegistryLookupTest, ReadsTheGameFolder) {
    prefix_.WriteSystemReg(GetParam().body);
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), GetParam().expected);
}

// Strings written as hex are decoded like any other: 43,00,3a,00,5c,00,55,00,54,00,00,00 is C:\UT
// with its NUL, and the hex(2) row shows that the NUL may be absent. The last two rows have a type
// that is not a string and still raise nothing, because they carry no data. With data, the same
// types are errors, as the next table shows.
const LookupRow kLookupRows[] = {
    {"MissingKey", "[Software\\\\Wine]\n\"Folder\"=\"x\"\n", ""},
    {"KeyWithoutFolder", WOW_KEY "\"Other\"=\"C:\\\\UT\"\n", ""},
    {"EmptyFolder", WOW_KEY "\"Folder\"=\"\"\n", ""},
    {"Folder", WOW_KEY "\"Folder\"=\"C:\\\\UnrealTournament\"\n", "C:\\UnrealTournament"},
    {"TrailingBackslashKept", WOW_KEY "\"Folder\"=\"C:\\\\UnrealTournament\\\\\"\n",
     "C:\\UnrealTournament\\"},
    {"ExpandStringNotExpanded", WOW_KEY "\"Folder\"=str(2):\"%GAMES%\\\\UT\"\n", "%GAMES%\\UT"},
    {"CutAtFirstNul", WOW_KEY "\"Folder\"=\"C:\\\\UT\\0junk\"\n", "C:\\UT"},
    {"NonAsciiAsUtf8", WOW_KEY "\"Folder\"=\"C:\\\\Jeux\\\\Unreal Tournament \\xe9t\\xe9\\\\\"\n",
     "C:\\Jeux\\Unreal Tournament \xc3\xa9t\xc3\xa9\\"},
    {"PlainKeyWhenNoWowKey", PLAIN_KEY "\"Folder\"=\"C:\\\\Plain\"\n", "C:\\Plain"},
    {"HexOfStringDecoded", WOW_KEY "\"Folder\"=hex(1):43,00,3a,00,5c,00,55,00,54,00,00,00\n", "C:\\UT"},
    {"HexOfExpandStringDecoded", WOW_KEY "\"Folder\"=hex(2):25,00,47,00,25,00\n", "%G%"},
    {"EmptyBinaryIsEmpty", WOW_KEY "\"Folder\"=hex:\n", ""},
    {"MalformedValueIsEmpty", WOW_KEY "\"Folder\"=str(6):\"C:\\\\UT\"\n", ""},
};
INSTANTIATE_TEST_SUITE_P(SystemReg, WineRegistryLookupTest, testing::ValuesIn(kLookupRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct TypeErrorRow {
    const char* name;
    // One line without its newline, which the test adds.
    std::string_view valueLine;
};

std::ostream& operator<<(std::ostream& out, const TypeErrorRow& row) {
    return out << row.name;
}

class WineRegistryTypeErrorTest : public testing::TestWithParam<TypeErrorRow> {
protected:
    test_support::TempPrefix prefix_;
};

TEST_P(WineRegistryTypeErrorTest, RaisesInvalidDataType) {
    prefix_.WriteSystemReg(std::string(WOW_KEY) + std::string(GetParam().valueLine) + "\n");
    // Caught by hand and not with EXPECT_THROW, since the message is checked too. FAIL is reached
    // only if the call returns normally.
    try {
        platform::ReadLocalMachineString(kGameKey, "Folder");
        FAIL() << "no error raised";
    } catch (const platform::ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Folder'");
    }
}

// Each of these carries data. The binary row spells C:\UT in single bytes and is refused all the
// same: the type decides, not what the bytes look like. hex(0):00 differs from an empty REG_NONE,
// which reads as an empty string, by its one byte.
const TypeErrorRow kTypeErrorRows[] = {
    {"Dword", "\"Folder\"=dword:00000005"},
    {"Binary", "\"Folder\"=hex:43,3a,5c,55,54"},
    {"MultiString", "\"Folder\"=str(7):\"C:\\\\A\\0C:\\\\B\\0\""},
    {"Qword", "\"Folder\"=hex(b):01,00,00,00,00,00,00,00"},
    {"NoneWithData", "\"Folder\"=hex(0):00"},
};
INSTANTIATE_TEST_SUITE_P(NotAString, WineRegistryTypeErrorTest, testing::ValuesIn(kTypeErrorRows),
                         [](const auto& row) { return std::string(row.param.name); });

// The file says Folder and the caller says folder. The value is found regardless of case, and the
// message repeats the caller's spelling.
TEST(WineRegistryLookupFileTest, ErrorNamesTheValueAsAsked) {
    const test_support::TempPrefix prefix;
    prefix.WriteSystemReg(WOW_KEY "\"Folder\"=dword:00000005\n");
    try {
        platform::ReadLocalMachineString(kGameKey, "folder");
        FAIL() << "no error raised";
    } catch (const platform::ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'folder'");
    }
}

// All three steps use the same prefix, so an answer held over from an earlier call would show as
// the old folder, or as a folder after the file is gone.
TEST(WineRegistryLookupFileTest, ReadsTheFileAfreshOnEveryCall) {
    const test_support::TempPrefix prefix;
    prefix.SetGameFolder("C:\\First");
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "C:\\First");
    prefix.SetGameFolder("C:\\Second");
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "C:\\Second");
    std::filesystem::remove(prefix.Root() / "system.reg");
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "");
}

TEST(WineRegistryLookupFileTest, MissingSystemRegHoldsNothing) {
    const test_support::TempPrefix prefix;
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "");
}

// On Linux a directory can be opened for reading and fails only at the first read, so checking
// that the open worked is not enough to get the empty answer.
TEST(WineRegistryLookupFileTest, FolderInPlaceOfSystemRegHoldsNothing) {
    const test_support::TempPrefix prefix;
    std::filesystem::create_directory(prefix.Root() / "system.reg");
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "");
}

// The first file has only the Wow6432Node key and gives nothing. The second has both, with the
// ignored one in front, so simply taking the first match would give C:\Wow.
TEST(WineRegistryLookupFileTest, In32BitPrefixOnlyThePlainKeyCounts) {
    const test_support::TempPrefix prefix;
    prefix.WriteSystemReg(WOW_KEY "\"Folder\"=\"C:\\\\Wow\"\n", /*win64=*/false);
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "");
    prefix.WriteSystemReg(WOW_KEY "\"Folder\"=\"C:\\\\Wow\"\n" PLAIN_KEY "\"Folder\"=\"C:\\\\Plain\"\n",
                          /*win64=*/false);
    EXPECT_EQ(platform::ReadLocalMachineString(kGameKey, "Folder"), "C:\\Plain");
}

} // namespace
