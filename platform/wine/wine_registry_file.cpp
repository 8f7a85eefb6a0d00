#include "wine_registry_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <utility>

// The rules below follow wineserver's loader (load_keys, load_key, load_value, parse_strW): where this
// reader and Wine could disagree, the file means what Wine makes of it.
namespace platform::wine {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// As isspace() in the C locale.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The value of a hex digit, -1 for any other byte. A table: hex data is most of a registry file.
int HexValue(char c) {
    static constexpr auto kValues = [] {
        std::array<signed char, 256> values{};
        values.fill(-1);
        for (int i = 0; i < 16; ++i) {
            values[static_cast<unsigned char>("0123456789abcdef"[i])] = static_cast<signed char>(i);
            values[static_cast<unsigned char>("0123456789ABCDEF"[i])] = static_cast<signed char>(i);
        }
        return values;
    }();
    return kValues[static_cast<unsigned char>(c)];
}

bool IsHexDigit(char c) {
    return HexValue(c) >= 0;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Wine folds all of Unicode; ASCII is enough for the names this program looks up.
char16_t FoldCase(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

// A position in one line. Past the end it reads '\0', so a NUL byte ends a line just as it ends Wine's
// C string.
class Cursor {
public:
    Cursor() = default;
    Cursor(const char* begin, const char* end) : pos_(begin), end_(end) {}

    char Peek(std::size_t ahead = 0) const {
        return ahead < static_cast<std::size_t>(end_ - pos_) ? pos_[ahead] : '\0';
    }
    bool AtEnd() const { return Peek() == '\0'; }
    void Skip(std::size_t count = 1) { pos_ += std::min(count, static_cast<std::size_t>(end_ - pos_)); }
    void SkipSpaces() {
        while (IsSpace(Peek())) {
            ++pos_;
        }
    }
    bool Consume(char c) {
        if (c == '\0' || Peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    // Takes `text` (which holds no NUL) when the line goes on with it.
    bool Consume(std::string_view text) {
        const std::string_view rest = Bytes();
        if (rest.size() < text.size()) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (rest[i] != text[i]) {
                return false;
            }
        }
        pos_ += text.size();
        return true;
    }
    // The rest of the line, up to a NUL byte.
    std::string_view Rest() const {
        const std::string_view rest = Bytes();
        return rest.substr(0, rest.find('\0'));
    }
    // The rest of the line as it stands, NUL bytes included.
    std::string_view Bytes() const { return {pos_, static_cast<std::size_t>(end_ - pos_)}; }

private:
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
};

// Splits a file into lines as Wine reads them: without "\n" and a "\r" right before it. A line stays
// valid until the next one is asked for.
class LineReader {
public:
    explicit LineReader(std::string_view text) : window_(text) {}
    explicit LineReader(const ByteSource& source) : source_(&source), buffer_(kReadSize) {}

    bool Next(Cursor& line) {
        std::size_t searched = 0;
        for (;;) {
            const auto* newline = searched < window_.size()
                                      ? static_cast<const char*>(std::memchr(window_.data() + searched, '\n',
                                                                             window_.size() - searched))
                                      : nullptr;
            if (newline != nullptr) {
                const char* lineEnd = newline;
                if (lineEnd != window_.data() && lineEnd[-1] == '\r') {
                    --lineEnd;
                }
                line = Cursor(window_.data(), lineEnd);
                window_.remove_prefix(static_cast<std::size_t>(newline - window_.data()) + 1);
                return true;
            }
            searched = window_.size();
            if (!Refill()) {
                if (window_.empty()) {
                    return false;
                }
                line = Cursor(window_.data(), window_.data() + window_.size());
                window_ = {};
                return true;
            }
        }
    }

    // The bytes read but not handed out yet; they start at the start of a line.
    std::string_view Unread() const { return window_; }
    // Passes over the first `count` unread bytes (whole lines).
    void Drop(std::size_t count) { window_.remove_prefix(count); }
    // Reads more of the file after the unread bytes; false at its end.
    bool ReadMore() { return Refill(); }

private:
    // Small enough to stay in the cache while it is reused for every read, as grep does.
    static constexpr std::size_t kReadSize = std::size_t{64} * 1024;

    // Keeps the unread bytes, at the front of the buffer (grown when they fill it), and appends what the
    // source hands out next; false once the source has nothing more.
    bool Refill() {
        if (source_ == nullptr || ended_) {
            return false;
        }
        if (!window_.empty()) {
            std::memmove(buffer_.data(), window_.data(), window_.size());
        }
        if (window_.size() == buffer_.size()) {
            buffer_.resize(buffer_.size() * 2);
        }
        const std::size_t count = (*source_)(std::span<char>(buffer_).subspan(window_.size()));
        ended_ = count == 0;
        window_ = std::string_view(buffer_.data(), window_.size() + count);
        return !ended_;
    }

    std::string_view window_; // read, not yet handed out
    const ByteSource* source_ = nullptr;
    std::vector<char> buffer_;
    bool ended_ = false;
};

// Decodes the UTF-8 sequence that starts with `lead` (already taken) as Wine does: the continuation
// bytes that fit are taken, and an invalid, overlong or out-of-range sequence yields nothing.
std::optional<char32_t> ReadUtf8Tail(Cursor& in, unsigned char lead) {
    int tailLength = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        tailLength = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        tailLength = 2;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        tailLength = 3;
    } else {
        return std::nullopt;
    }
    static constexpr unsigned char kLeadMask[] = {0x7f, 0x1f, 0x0f, 0x07};
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    char32_t code = lead & kLeadMask[tailLength];
    for (int i = 0; i < tailLength; ++i) {
        const unsigned bits = static_cast<unsigned char>(in.Peek()) ^ 0x80u;
        if (bits >= 0x40) {
            return std::nullopt;
        }
        code = (code << 6) | bits;
        in.Skip();
    }
    if (code < kMinimum[tailLength] || code > 0x10ffff) {
        return std::nullopt;
    }
    return code;
}

// Reads a string escaped as Wine writes it (dump_strW), one UTF-16 unit at a time, up to the unescaped
// delimiter.
class EscapedReader {
public:
    EscapedReader(Cursor& in, char delimiter) : in_(in), delimiter_(delimiter) {}

    // Reads the next unit; false once the string ends, at its delimiter (consumed) or at the end of the
    // line.
    bool Next(char16_t& unit) {
        if (pending_ != 0) {
            unit = std::exchange(pending_, 0);
            return true;
        }
        for (;;) {
            char c = in_.Peek();
            if (c == '\0') {
                return false;
            }
            in_.Skip();
            if (c == delimiter_) {
                closed_ = true;
                return false;
            }
            if (c == '\\') {
                if (ReadEscape(unit)) {
                    return true;
                }
                c = in_.Peek();
                if (c == '\0') {
                    return false;
                }
                in_.Skip(); // any other escaped character stands for itself
            }
            if (static_cast<unsigned char>(c) < 0x80) {
                unit = static_cast<char16_t>(c);
                return true;
            }
            if (const auto code = ReadUtf8Tail(in_, static_cast<unsigned char>(c))) {
                if (*code < 0x10000) {
                    unit = static_cast<char16_t>(*code);
                } else {
                    unit = static_cast<char16_t>(0xd800 | ((*code - 0x10000) >> 10));
                    pending_ = static_cast<char16_t>(0xdc00 | ((*code - 0x10000) & 0x3ff));
                }
                return true;
            }
        }
    }

    // Whether the string ended at its delimiter rather than at the end of the line.
    bool Closed() const { return closed_; }

private:
    // Reads the unit of a letter, hex or octal escape after a backslash; false for any other character.
    bool ReadEscape(char16_t& unit) {
        const char c = in_.Peek();
        static constexpr std::string_view kLetters = "abefnrtv";
        static constexpr char16_t kControls[] = {u'\a', u'\b', 0x1b, u'\f', u'\n', u'\r', u'\t', u'\v'};
        if (const auto letter = kLetters.find(c); c != '\0' && letter != std::string_view::npos) {
            in_.Skip();
            unit = kControls[letter];
            return true;
        }
        if (c == 'x') {
            in_.Skip();
            unsigned value = 0;
            int digits = 0;
            for (; digits < 4 && IsHexDigit(in_.Peek()); ++digits) {
                value = value * 16 + unsigned(HexValue(in_.Peek()));
                in_.Skip();
            }
            unit = digits == 0 ? u'x' : static_cast<char16_t>(value);
            return true;
        }
        if (IsOctalDigit(c)) {
            unsigned value = 0;
            for (int digits = 0; digits < 3 && IsOctalDigit(in_.Peek()); ++digits) {
                value = value * 8 + unsigned(in_.Peek() - '0');
                in_.Skip();
            }
            unit = static_cast<char16_t>(value);
            return true;
        }
        return false;
    }

    Cursor& in_;
    char delimiter_;
    char16_t pending_ = 0;
    bool closed_ = false;
};

// Reads a whole escaped string and its delimiter; nullopt when the line ends first.
std::optional<std::u16string> ReadEscaped(Cursor& in, char delimiter) {
    EscapedReader reader(in, delimiter);
    std::u16string units;
    for (char16_t unit = 0; reader.Next(unit);) {
        units += unit;
    }
    if (!reader.Closed()) {
        return std::nullopt;
    }
    return units;
}

// Steps over an escaped string and its delimiter without decoding it; false when the line ends first.
// Only a backslash right before it can escape the delimiter (no escape holds one further on), and
// backslashes pair up from the left: an odd run of them escapes it.
bool SkipEscaped(Cursor& in, char delimiter) {
    const std::string_view rest = in.Bytes();
    for (std::size_t from = 0;;) {
        const std::size_t at = rest.find(delimiter, from);
        if (at == std::string_view::npos ||
            rest.substr(from, at - from).find('\0') != std::string_view::npos) {
            return false;
        }
        std::size_t backslashes = 0;
        while (backslashes < at && rest[at - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            in.Skip(at + 1);
            return true;
        }
        from = at + 1;
    }
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string units;
    Cursor in(text.data(), text.data() + text.size());
    while (!in.AtEnd()) {
        const auto byte = static_cast<unsigned char>(in.Peek());
        in.Skip();
        if (byte < 0x80) {
            units += static_cast<char16_t>(byte);
        } else if (const auto code = ReadUtf8Tail(in, byte); code && *code < 0x10000) {
            units += static_cast<char16_t>(*code);
        } else if (code) {
            units += static_cast<char16_t>(0xd800 | ((*code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xdc00 | ((*code - 0x10000) & 0x3ff));
        }
    }
    return units;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t separator = std::min(path.find('\\'), path.size());
        if (separator > 0) {
            parts.push_back(path.substr(0, separator));
        }
        path.remove_prefix(std::min(separator + 1, path.size()));
    }
    return parts;
}

// A key path as Wine stores it: components joined by single backslashes.
std::u16string NormalisedPath(std::string_view path) {
    std::string joined;
    for (const std::string_view part : SplitPath(path)) {
        if (!joined.empty()) {
            joined += '\\';
        }
        joined += part;
    }
    return Utf8ToUtf16(joined);
}

// Reads "name" or @, then '=' with blanks around it; false for a malformed name. `name` may be null when
// only the position after '=' is wanted.
bool ReadValueName(Cursor& line, std::u16string* name) {
    if (line.Consume('@')) {
        if (name != nullptr) {
            name->clear();
        }
    } else {
        line.Skip(); // the opening quote
        if (name != nullptr) {
            auto parsed = ReadEscaped(line, '"');
            if (!parsed) {
                return false;
            }
            *name = std::move(*parsed);
        } else if (!SkipEscaped(line, '"')) {
            return false;
        }
    }
    line.SkipSpaces();
    if (!line.Consume('=')) {
        return false;
    }
    line.SkipSpaces();
    return true;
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

// Reads a comma-separated byte list with the lines it continues on. False when it is malformed.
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

std::string Utf16LeBytes(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The data after the tag; nullopt when it is malformed.
std::optional<std::string> ReadData(Cursor& line, LineReader& lines, DataKind kind) {
    switch (kind) {
    case DataKind::String:
        if (auto units = ReadEscaped(line, '"')) {
            *units += u'\0';
            return Utf16LeBytes(*units);
        }
        return std::nullopt;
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

struct NamedValue {
    std::u16string name;
    RegValue value;
};

// Reads a value line (at its '"' or '@'), with the lines its data continues on. Nullopt for a
// malformed name; malformed data leaves the value empty (REG_NONE, no bytes), as Wine does.
std::optional<NamedValue> ReadValue(Cursor line, LineReader& lines) {
    NamedValue named;
    if (!ReadValueName(line, &named.name)) {
        return std::nullopt;
    }
    if (const auto tag = ReadDataTag(line)) {
        if (auto data = ReadData(line, lines, tag->kind)) {
            named.value = RegValue{tag->type, std::move(*data)};
        }
    }
    return named;
}

// Whether a value line (from its '"' or '@') holds hex data that goes on on the next line.
bool ValueContinues(Cursor line) {
    if (!ReadValueName(line, nullptr)) {
        return false;
    }
    const auto tag = ReadDataTag(line);
    return tag && tag->kind == DataKind::Hex && ReadHexItems(line, nullptr) == HexLine::Continues;
}

// Whether the last of `text`'s lines (whole lines, the first no continuation) hands over to the next
// line as the continuation of a hex list. Only a line with a backslash can do that, so this walks
// back over such lines to one whose part is known, then reads them forward.
bool LastLineContinues(std::string_view text) {
    std::size_t chainStart = text.size();
    while (chainStart > 0) {
        const std::size_t newline =
            chainStart >= 2 ? text.rfind('\n', chainStart - 2) : std::string_view::npos;
        const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
        if (text.substr(lineStart, chainStart - lineStart).find('\\') == std::string_view::npos) {
            break;
        }
        chainStart = lineStart;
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

// Where the first line of `text` whose first character after blanks is '[' starts.
std::optional<std::size_t> FindBracketLine(std::string_view text) {
    for (std::size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
        std::size_t start = at;
        while (start > 0 && text[start - 1] != '\n' && IsSpace(text[start - 1])) {
            --start;
        }
        if (start == 0 || text[start - 1] == '\n') {
            return start;
        }
    }
    return std::nullopt;
}

enum class Arch { Unknown, Win32, Win64 };

// Applies an option line met outside any key; false when Wine refuses the rest of the file (an unknown
// or contradicting #arch).
bool ApplyGlobalOption(std::string_view option, Arch& arch) {
    if (!option.starts_with("#arch=")) {
        return true;
    }
    option.remove_prefix(6);
    Arch declared = Arch::Unknown;
    if (option == "win32") {
        declared = Arch::Win32;
    } else if (option == "win64") {
        declared = Arch::Win64;
    } else {
        return false;
    }
    if (arch == Arch::Unknown) {
        arch = declared;
    }
    return arch == declared;
}

// The key path in the 32-bit view of a 64-bit prefix, when the key lies under Software.
std::optional<std::string> Wow6432NodePath(std::string_view keyPath) {
    const auto isName = [](std::string_view part, std::u16string_view name) {
        return EqualIgnoringCase(Utf8ToUtf16(part), name);
    };
    const std::vector<std::string_view> parts = SplitPath(keyPath);
    if (parts.empty() || !isName(parts[0], u"Software") ||
        (parts.size() > 1 && isName(parts[1], u"Wow6432Node"))) {
        return std::nullopt;
    }
    std::string path(parts[0]);
    path += "\\Wow6432Node";
    for (std::size_t i = 1; i < parts.size(); ++i) {
        path += '\\';
        path += parts[i];
    }
    return path;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

std::u16string FoldedCase(std::u16string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

// The name of a key line, decoded into `units` (case-folded) only as far as asked. As in Wine's
// get_path_token, runs of backslashes separate components, a trailing one is dropped and a leading one
// makes the name invalid.
class KeyName {
public:
    KeyName(Cursor& line, std::u16string& units) : line_(line), reader_(line, ']'), units_(units) {
        units_.clear();
    }

    // Whether the name has a unit `index`, decoding up to it.
    bool Has(std::size_t index) {
        while (units_.size() <= index && !ended_) {
            DecodeNext();
        }
        return index < units_.size();
    }

    // Whether the name, read to its end, is well-formed.
    bool Valid() const { return ended_ && !invalid_ && reader_.Closed(); }

    // Passes over the rest of the name; whether it is well-formed.
    bool SkipRest() {
        Has(0); // a leading backslash shows in the first unit
        if (ended_) {
            return Valid();
        }
        ended_ = true;
        return SkipEscaped(line_, ']') && !invalid_;
    }

private:
    void DecodeNext() {
        for (char16_t unit = 0; reader_.Next(unit);) {
            if (unit == u'\\') {
                invalid_ = invalid_ || (units_.empty() && !separatorPending_);
                separatorPending_ = true;
                continue;
            }
            if (separatorPending_) {
                units_ += u'\\';
                separatorPending_ = false;
            }
            units_ += FoldCase(unit);
            return;
        }
        ended_ = true;
    }

    Cursor& line_;
    EscapedReader reader_;
    std::u16string& units_;
    bool separatorPending_ = false;
    bool invalid_ = false;
    bool ended_ = false;
};

// A key path written as Wine writes it in a key line (dump_strW with "[]" escaped), when it is plain
// printable ASCII; nullopt otherwise.
std::optional<std::string> WrittenKeyName(std::u16string_view path) {
    std::string written;
    for (const char16_t unit : path) {
        if (unit < 0x20 || unit > 0x7e || unit == u'[' || unit == u']') {
            return std::nullopt;
        }
        written += static_cast<char>(unit);
        if (unit == u'\\') {
            written += '\\';
        }
    }
    return written;
}

enum class Comparison { Same, Different, Unknown };

bool DecodesAsItself(char c) {
    return c != '\\' && c != ']' && c != '\0' && static_cast<unsigned char>(c) < 0x80;
}

// Compares the raw bytes of a key line after its '[' with a key name as Wine writes it (case-folded).
// Equal bytes decode alike, as the written name holds no escape but "\\", so only the first
// difference needs a look: a byte there that decodes as itself, or the name's end, tells them apart.
// Anything else (another escape, UTF-8, the end of the line) is left to decoding.
Comparison CompareWritten(std::string_view raw, const std::optional<std::string>& written) {
    if (!written) {
        return Comparison::Unknown;
    }
    const std::string_view name = *written;
    std::size_t i = 0;
    while (i < name.size() && i < raw.size() &&
           static_cast<char>(FoldCase(static_cast<unsigned char>(raw[i]))) == name[i]) {
        ++i;
    }
    std::size_t backslashes = 0;
    while (backslashes < i && name[i - 1 - backslashes] == '\\') {
        ++backslashes;
    }
    if (backslashes % 2 == 1 || i == raw.size()) { // inside an escape, or the line ends
        return Comparison::Unknown;
    }
    if (i == name.size() && raw[i] == ']') {
        return Comparison::Same;
    }
    return raw[i] == ']' || DecodesAsItself(raw[i]) ? Comparison::Different : Comparison::Unknown;
}

// Passes over the lines of a key that was not asked for, up to the next key line, without splitting them
// into lines: only its values' hex data could swallow a key line, as its continuation, and only the
// lines right before a key line can tell. The unread bytes start at a line that is no continuation.
void SkipToNextKeyLine(LineReader& lines) {
    const auto stepOverContinuation = [&lines] {
        if (Cursor line; lines.Next(line)) {
            line.SkipSpaces();
            ReadHexList(line, lines, nullptr);
        }
    };
    for (;;) {
        const std::string_view text = lines.Unread();
        if (const auto keyLine = FindBracketLine(text)) {
            const bool swallowed = LastLineContinues(text.substr(0, *keyLine));
            lines.Drop(*keyLine);
            if (!swallowed) {
                return;
            }
            stepOverContinuation();
            continue;
        }
        // No key line among the bytes read: pass over the whole lines and read on.
        const std::size_t lastNewline = text.rfind('\n');
        const std::size_t whole = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
        const bool continues = LastLineContinues(text.substr(0, whole));
        lines.Drop(whole);
        if (continues) {
            stepOverContinuation();
        } else if (!lines.ReadMore()) {
            lines.Drop(lines.Unread().size());
            return;
        }
    }
}

// One pass over a file for one value name in a few keys. Parses key lines only as far as needed to
// tell whether they name a key asked for, and value lines only inside those keys.
class Scanner {
public:
    Scanner(std::span<const std::string> keyPaths, std::string_view valueName)
        : wantedName_(Utf8ToUtf16(valueName)) {
        for (const std::string& path : keyPaths) {
            targets_.push_back(FoldedCase(NormalisedPath(path)));
            writtenTargets_.push_back(WrittenKeyName(targets_.back()));
        }
    }

    RegistryScan Run(LineReader& lines) {
        RegistryScan scan;
        scan.values.resize(targets_.size());
        scan.keysFound.resize(targets_.size());
        found_ = &scan.keysFound;
        Cursor line;
        if (!lines.Next(line) || line.Rest() != kHeader) {
            return scan;
        }
        Arch arch = Arch::Unknown;
        int key = kNoKey;
        while (lines.Next(line)) {
            line.SkipSpaces();
            switch (line.Peek()) {
            case '[':
                line.Skip();
                key = ReadKeyLine(line);
                if (key >= 0) {
                    scan.keysFound[static_cast<std::size_t>(key)] = true;
                } else if (key == kOtherKey) {
                    SkipToNextKeyLine(lines);
                }
                break;
            case '"':
            case '@':
                if (key >= 0) {
                    auto named = ReadValue(line, lines);
                    if (named && EqualIgnoringCase(named->name, wantedName_)) {
                        scan.values[static_cast<std::size_t>(key)] = std::move(named->value);
                    }
                }
                break;
            case '#':
                if (key == kNoKey && !ApplyGlobalOption(line.Rest(), arch)) {
                    scan.win64 = arch == Arch::Win64;
                    return scan;
                }
                break;
            default: // comments, empty and unrecognised lines
                break;
            }
        }
        scan.win64 = arch == Arch::Win64;
        return scan;
    }

private:
    static constexpr int kNoKey = -2;    // a malformed or invalid key line: Wine drops the values after it
    static constexpr int kOtherKey = -1; // a key not asked for

    // Reads the name of a key line (after its '[') and tells which target it names. Decodes only as far
    // as the targets need.
    int ReadKeyLine(Cursor& line) {
        if (const auto quick = QuickKeyMatch(line.Bytes())) {
            return *quick;
        }
        KeyName name(line, nameUnits_);
        int underTarget = -1;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            const std::u16string& target = targets_[t];
            std::size_t i = 0;
            while (i < target.size() && name.Has(i) && nameUnits_[i] == target[i]) {
                ++i;
            }
            if (i == target.size() && !name.Has(i)) {
                return name.Valid() ? static_cast<int>(t) : kNoKey;
            }
            if (i == target.size() && nameUnits_[i] == u'\\') {
                underTarget = static_cast<int>(t);
            }
        }
        if (!name.SkipRest()) {
            return kNoKey;
        }
        // Wine writes no line for a key that only holds subkeys: a subkey's line shows that it exists.
        if (underTarget >= 0) {
            (*found_)[static_cast<std::size_t>(underTarget)] = true;
        }
        return kOtherKey;
    }

    // Tells from the raw bytes which target a key line names, for names written the way Wine writes
    // them and targets of plain ASCII; nullopt when only decoding can tell.
    std::optional<int> QuickKeyMatch(std::string_view raw) {
        if (raw.empty() || !(DecodesAsItself(raw[0]) || raw[0] == ']')) {
            return std::nullopt; // the name might start with a backslash, which makes it invalid
        }
        int match = kOtherKey;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            switch (CompareWritten(raw, writtenTargets_[t])) {
            case Comparison::Unknown:
                return std::nullopt;
            case Comparison::Same:
                match = match == kOtherKey ? static_cast<int>(t) : match;
                break;
            case Comparison::Different:
                break;
            }
        }
        if (match != kOtherKey) {
            return match;
        }
        Cursor name(raw.data(), raw.data() + raw.size());
        return SkipEscaped(name, ']') ? kOtherKey : kNoKey;
    }

    std::vector<std::u16string> targets_; // case-folded, separators single
    // Each target as Wine writes it in a key line, or nullopt when it holds more than plain ASCII.
    std::vector<std::optional<std::string>> writtenTargets_;
    std::u16string nameUnits_; // of the key line being read, reused from line to line
    std::u16string wantedName_;
    std::vector<bool>* found_ = nullptr; // keysFound of the scan being run
};

// The Wow6432Node key first, when there is one, then the plain key.
std::vector<std::string> KeysFor32BitProgram(std::string_view keyPath) {
    std::vector<std::string> paths;
    if (auto wowPath = Wow6432NodePath(keyPath)) {
        paths.push_back(std::move(*wowPath));
    }
    paths.emplace_back(keyPath);
    return paths;
}

// Only a 64-bit prefix has a 32-bit view to prefer. As on Windows, the plain key is the fallback for a
// missing key, not for a missing value: a 32-bit key without the value means the value is not there.
std::optional<RegValue> ValueFor32BitProgram(RegistryScan scan) {
    if (scan.win64 && scan.keysFound.front()) {
        return std::move(scan.values.front());
    }
    return std::move(scan.values.back());
}

} // namespace

RegistryScan ScanRegistryText(std::string_view fileText, std::span<const std::string> keyPaths,
                              std::string_view valueName) {
    LineReader lines(fileText);
    return Scanner(keyPaths, valueName).Run(lines);
}

std::optional<RegValue> FindRegistryValue(std::string_view fileText, std::string_view keyPath,
                                          std::string_view valueName) {
    const std::string paths[] = {std::string(keyPath)};
    return ScanRegistryText(fileText, paths, valueName).values.front();
}

bool DeclaresWin64(std::string_view fileText) {
    return ScanRegistryText(fileText, {}, "").win64;
}

std::optional<RegValue> FindValueFor32BitProgram(std::string_view fileText, std::string_view keyPath,
                                                 std::string_view valueName) {
    return ValueFor32BitProgram(ScanRegistryText(fileText, KeysFor32BitProgram(keyPath), valueName));
}

std::optional<RegValue> FindValueFor32BitProgram(const ByteSource& file, std::string_view keyPath,
                                                 std::string_view valueName) {
    LineReader lines(file);
    return ValueFor32BitProgram(Scanner(KeysFor32BitProgram(keyPath), valueName).Run(lines));
}

std::string RegStringToUtf8(std::string_view data) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                (static_cast<unsigned char>(data[i + 1]) << 8));
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xd800 && unit <= 0xdbff;
        const bool lowFollows = i + 1 < units.size() && units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff;
        if (high && lowFollows) {
            AppendUtf8(text, 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(units[i + 1]) - 0xdc00));
            ++i;
        } else if (unit >= 0xd800 && unit <= 0xdfff) {
            AppendUtf8(text, 0xfffd);
        } else {
            AppendUtf8(text, unit);
        }
    }
    return text;
}

} // namespace platform::wine
