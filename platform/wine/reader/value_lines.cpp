#include "value_lines.h"

#include "ascii_case.h"
#include "string_escapes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

// As in wineserver's load_value and parse_strW: where this reader and Wine could disagree, the file means
// what Wine makes of it.
namespace platform::wine {

namespace {

enum class NameRead { Malformed, Other, Wanted };

// Reads "name" or @, then '=' with blanks around it, and tells whether the name is `wanted` (ignoring
// ASCII case). Compared unit by unit as it is decoded: most names are not the one looked for, and none
// needs to be kept. Without `wanted` the name is only stepped over.
NameRead ReadValueName(Cursor& line, const std::u16string_view* wanted) {
    bool same = wanted != nullptr && wanted->empty();
    if (!line.Consume('@')) {
        line.Skip(); // the opening quote
        if (wanted != nullptr) {
            EscapedReader reader(line, '"');
            std::size_t length = 0;
            same = true;
            for (char16_t unit = 0; reader.Next(unit); ++length) {
                same = same && length < wanted->size() && AsciiLower(unit) == AsciiLower((*wanted)[length]);
            }
            if (!reader.Closed()) {
                return NameRead::Malformed;
            }
            same = same && length == wanted->size();
        } else if (!SkipEscaped(line, '"')) {
            return NameRead::Malformed;
        }
    }
    line.SkipSpaces();
    if (!line.Consume('=')) {
        return NameRead::Malformed;
    }
    line.SkipSpaces();
    return same ? NameRead::Wanted : NameRead::Other;
}

// As strtoul(text, &end, 16): blanks, a sign, "0x", saturating at ULONG_MAX; without digits nothing is
// taken and the result is 0.
unsigned long ReadUnsignedHex(Cursor& in) {
    const Cursor start = in;
    in.SkipSpaces();
    const bool negative = in.Peek() == '-';
    if (negative || in.Peek() == '+') {
        in.Skip();
    }
    if (in.Peek() == '0' && (in.Peek(1) | 0x20) == 'x' && IsHexDigit(in.Peek(2))) {
        in.Skip(2);
    }
    if (!IsHexDigit(in.Peek())) {
        in = start;
        return 0;
    }
    unsigned long value = 0;
    bool overflow = false;
    for (; IsHexDigit(in.Peek()); in.Skip()) {
        overflow = overflow || value > (ULONG_MAX >> 4);
        value = value * 16 + unsigned(HexValue(in.Peek()));
    }
    if (overflow) {
        return ULONG_MAX;
    }
    return negative ? 0 - value : value;
}

enum class DataKind { String, Dword, Hex };

struct DataTag {
    std::uint32_t type;
    DataKind kind;
};

// The tag after '=' that says how the data is written; nullopt for anything Wine does not accept.
std::optional<DataTag> ReadDataTag(Cursor& line) {
    if (line.Consume('"') || line.Consume("str:\"")) {
        return DataTag{kRegSz, DataKind::String};
    }
    if (line.Consume("str(2):\"")) {
        return DataTag{kRegExpandSz, DataKind::String};
    }
    if (line.Consume("str(7):\"")) {
        return DataTag{kRegMultiSz, DataKind::String};
    }
    if (line.Consume("hex:")) {
        return DataTag{kRegBinary, DataKind::Hex};
    }
    if (line.Consume("dword:")) {
        return DataTag{kRegDword, DataKind::Dword};
    }
    if (line.Consume("hex(")) {
        const auto type = static_cast<std::uint32_t>(ReadUnsignedHex(line));
        if (line.Consume("):")) {
            return DataTag{type, DataKind::Hex};
        }
    }
    return std::nullopt;
}

enum class HexLine { Ends, Continues, Malformed };

// Reads the byte items of one line of a hex list; a backslash after them continues the list on the
// next line. `bytes` may be null when the items are only stepped over.
HexLine ReadHexItems(Cursor& line, std::string* bytes) {
    // Wine writes "xx," groups: take those three bytes at a time, then go on by the general rule
    // (which, after a comma, would have skipped blanks too).
    bool tookGroups = false;
    for (std::string_view rest = line.Bytes(); rest.size() >= 3 && rest[2] == ','; rest.remove_prefix(3)) {
        const int high = HexValue(rest[0]);
        const int low = HexValue(rest[1]);
        if (high < 0 || low < 0) {
            break;
        }
        if (bytes != nullptr) {
            *bytes += static_cast<char>(high * 16 + low);
        }
        line.Skip(3);
        tookGroups = true;
    }
    if (tookGroups) {
        line.SkipSpaces();
    }
    while (IsHexDigit(line.Peek())) {
        // One item as strtoul reads it from a hex digit: "0x" allowed, more than 0xff refused.
        if (line.Peek() == '0' && (line.Peek(1) | 0x20) == 'x' && IsHexDigit(line.Peek(2))) {
            line.Skip(2);
        }
        int item = 0;
        for (int digit = 0; (digit = HexValue(line.Peek())) >= 0; line.Skip()) {
            item = std::min(item * 16 + digit, 0x100);
        }
        if (item > 0xff) {
            return HexLine::Malformed;
        }
        if (bytes != nullptr) {
            *bytes += static_cast<char>(item);
        }
        line.SkipSpaces();
        line.Consume(',');
        line.SkipSpaces();
    }
    line.SkipSpaces();
    if (line.AtEnd()) {
        return HexLine::Ends;
    }
    return line.Peek() == '\\' ? HexLine::Continues : HexLine::Malformed;
}

} // namespace

bool ReadHexList(Cursor line, LineReader& lines, std::string* bytes) {
    for (;;) {
        switch (ReadHexItems(line, bytes)) {
        case HexLine::Ends:
            return true;
        case HexLine::Malformed:
            return false;
        case HexLine::Continues:
            if (!lines.Next(line)) {
                return false;
            }
            line.SkipSpaces();
            break;
        }
    }
}

namespace {

// The data after the tag; nullopt when it is malformed.
std::optional<std::string> ReadData(Cursor& line, LineReader& lines, DataKind kind) {
    switch (kind) {
    case DataKind::String:
        return ReadEscapedUtf16Le(line, '"');
    case DataKind::Dword: {
        const auto dword = static_cast<std::uint32_t>(ReadUnsignedHex(line));
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((dword >> shift) & 0xff);
        }
        return bytes;
    }
    case DataKind::Hex: {
        std::string bytes;
        if (ReadHexList(line, lines, &bytes)) {
            return bytes;
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<RegValue> ReadValue(Cursor line, LineReader& lines, std::u16string_view wantedName) {
    const NameRead name = ReadValueName(line, &wantedName);
    if (name == NameRead::Malformed) {
        return std::nullopt;
    }
    const auto tag = ReadDataTag(line);
    if (name == NameRead::Other) {
        if (tag && tag->kind == DataKind::Hex) {
            ReadHexList(line, lines, nullptr); // the lines it continues on are no lines of their own
        }
        return std::nullopt;
    }
    RegValue value;
    if (tag) {
        if (auto data = ReadData(line, lines, tag->kind)) {
            value = RegValue{tag->type, std::move(*data)};
        }
    }
    return value;
}

namespace {

// Whether a value line (from its '"' or '@') holds hex data that goes on on the next line.
bool ValueContinues(Cursor line) {
    if (ReadValueName(line, nullptr) == NameRead::Malformed) {
        return false;
    }
    const auto tag = ReadDataTag(line);
    return tag && tag->kind == DataKind::Hex && ReadHexItems(line, nullptr) == HexLine::Continues;
}

} // namespace

// Only a line with a backslash can hand over to the next, so this walks back over such lines to one whose
// part is known, then reads them forward.
bool LastLineContinues(std::string_view text) {
    if (text.ends_with("\n\n")) {
        return false; // an empty last line, as Wine leaves before each key line
    }
    std::size_t chainStart = text.size();
    while (chainStart > 0) {
        // The line before the chain ends with the newline at chainStart - 1; the one before that starts it.
        const std::size_t newline =
            chainStart >= 2 ? LastNewline(text, chainStart - 1) : std::string_view::npos;
        const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
        if (text.substr(lineStart, chainStart - lineStart).find('\\') == std::string_view::npos) {
            break;
        }
        chainStart = lineStart;
    }
    if (chainStart == text.size()) {
        return false; // the last line holds no backslash: the usual case before a key line
    }
    LineReader chain(text.substr(chainStart));
    bool continues = false;
    for (Cursor line; chain.Next(line);) {
        line.SkipSpaces();
        if (continues) {
            continues = ReadHexItems(line, nullptr) == HexLine::Continues;
        } else {
            continues = (line.Peek() == '"' || line.Peek() == '@') && ValueContinues(line);
        }
    }
    return continues;
}

} // namespace platform::wine
