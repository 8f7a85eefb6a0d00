/*
 * Converts registry text to and from UTF-16: delimited strings with escapes are decoded one unit
 * at a time, plain UTF-8 and stored little-endian data in one go. Both UTF-8 decoders consume the
 * lead byte themselves, then hand the cursor to ReadUtf8Tail. Malformed sequences yield no unit,
 * while unpaired surrogates on the way back to UTF-8 become U+FFFD. A code point beyond one unit
 * leaves its second half in pending_ for the next call.
 */
#include "string_escapes.h"

#include <array>
#include <utility>

namespace platform::wine {

// On a bad tail byte the cursor stays there, so the caller reads that byte afresh: after 0xe2 0x41
// the 'A' survives.
std::optional<char32_t> ReadUtf8Tail(Cursor& in, unsigned char lead) {
    int tailLength = 0;
    // 0xc0 and 0xc1 could only start overlong forms, and bytes above 0xf4 only codes past
    // U+10FFFF, so they are refused like stray tail bytes.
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
        // A tail byte 0x80 to 0xbf becomes 0 to 0x3f; anything else, including the '\0' read at
        // the end, comes out at 0x40 or more.
        const unsigned bits = static_cast<unsigned char>(in.Peek()) ^ 0x80u;
        if (bits >= 0x40) {
            return std::nullopt;
        }
        code = (code << 6) | bits;
        in.Skip();
    }
    // Catches overlong forms the lead byte lets through: 0xe0 0x80 0x80 gives 0, below the 0x800
    // that three bytes must reach.
    if (code < kMinimum[tailLength] || code > 0x10ffff) {
        return std::nullopt;
    }
    return code;
}

namespace {

// For example U+20AC takes the three-byte branch and gives 0xe2 0x82 0xac.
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

} // namespace

// False means the delimiter, which is consumed and sets closed_, or the line's end, which leaves
// closed_ alone; ReadEscapedUtf16Le relies on the difference.
bool EscapedReader::Next(char16_t& unit) {
    if (pending_ != 0) {
        unit = std::exchange(pending_, 0);
        return true;
    }
    // Most of a string is ASCII that stands for itself: one look-up tells.
    static constexpr auto kItself = [] {
        std::array<bool, 256> itself{};
        for (std::size_t c = 1; c < 0x80; ++c) {
            itself[c] = c != '\\';
        }
        return itself;
    }();
    if (const char c = in_.Peek(); kItself[static_cast<unsigned char>(c)] && c != delimiter_) {
        in_.Skip();
        unit = static_cast<char16_t>(c);
        return true;
    }
    // Goes round again only after malformed UTF-8, which produces no unit.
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
            // ReadEscape took nothing, so this is the character after the backslash. An escaped
            // delimiter is already past the check above and does not close the string.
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
            unit = FirstUtf16Unit(*code, pending_);
            return true;
        }
    }
}

// Reads the unit of a letter, hex or octal escape after a backslash; false for any other character.
bool EscapedReader::ReadEscape(char16_t& unit) {
    const char c = in_.Peek();
    // The position in kLetters indexes kControls, so both must keep the same order: 'n' is at 4,
    // as is u'\n'.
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
        // Stops after four digits so the value fits one unit: "\x12345" gives 0x1234 and leaves
        // the '5'.
        for (; digits < 4 && IsHexDigit(in_.Peek()); ++digits) {
            value = value * 16 + unsigned(HexValue(in_.Peek()));
            in_.Skip();
        }
        unit = digits == 0 ? u'x' : static_cast<char16_t>(value);
        return true;
    }
    if (IsOctalDigit(c)) {
        unsigned value = 0;
        // An escape can yield unit 0, unlike a raw NUL, which ends the line; success is therefore
        // told by the return value, not by the unit.
        for (int digits = 0; digits < 3 && IsOctalDigit(in_.Peek()); ++digits) {
            value = value * 8 + unsigned(in_.Peek() - '0');
            in_.Skip();
        }
        unit = static_cast<char16_t>(value);
        return true;
    }
    return false;
}

std::optional<std::string> ReadEscapedUtf16Le(Cursor& in, char delimiter) {
    EscapedReader reader(in, delimiter);
    // No byte of the line gives more than one unit, so this is the one allocation.
    std::string bytes;
    bytes.reserve(2 * in.Bytes().size() + 2);
    for (char16_t unit = 0; reader.Next(unit);) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    // A string cut off by the line's end is refused whole, not returned in part.
    if (!reader.Closed()) {
        return std::nullopt;
    }
    bytes.append(2, '\0');
    return bytes;
}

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
        // With ']' as delimiter, "a\\]" has two backslashes and ends there, while "a\]" has one
        // and the search goes on. Counting stops at the cursor's start, so the cursor must not
        // stand in the middle of an escape.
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
    // A NUL is never taken as part of a sequence, so the text ends at the first one. Each scan converts its
    // value name (and its key paths when a key line needs decoding): one allocation, ASCII copied as is.
    text = text.substr(0, text.find('\0'));
    // No sequence gives more units than it has bytes, so the writes below need no bounds check.
    std::u16string units(text.size(), u'\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i++]);
        if (byte < 0x80) {
            units[length++] = byte;
            continue;
        }
        Cursor in(text.data() + i, text.data() + text.size());
        const auto code = ReadUtf8Tail(in, byte);
        // Moves on even when decoding failed, so the next round starts at the byte that broke the
        // sequence.
        i = static_cast<std::size_t>(in.Bytes().data() - text.data());
        if (code) {
            char16_t low = 0;
            units[length++] = FirstUtf16Unit(*code, low);
            if (low != 0) { // four bytes in, two units out
                units[length++] = low;
            }
        }
    }
    units.resize(length);
    return units;
}

std::string RegStringToUtf8(std::string_view data) {
    std::u16string units;
    // An odd last byte is ignored, and the text ends at the first zero unit even if more data
    // follows.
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
            // 0xd83d 0xde00 gives 0x10000 + 0xf400 + 0x200 = U+1F600; the extra step keeps the low
            // half from being read again as unpaired.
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
