#pragma once

#include "line_reader.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Strings as Wine writes them in a registry file (dump_strW): escapes and UTF-8 in the file, UTF-16 in the
// registry; and the conversions between them.
namespace platform::wine {

// The value of a hex digit, -1 for any other byte. A table: hex data is most of a registry file.
inline int HexValue(char c) {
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

inline bool IsHexDigit(char c) {
    return HexValue(c) >= 0;
}

inline bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Reads a string escaped as Wine writes it, one UTF-16 unit at a time, up to the unescaped delimiter.
class EscapedReader {
public:
    EscapedReader(Cursor& in, char delimiter) : in_(in), delimiter_(delimiter) {}

    // Reads the next unit; false once the string ends, at its delimiter (consumed) or at the end of the
    // line.
    bool Next(char16_t& unit);

    // Whether the string ended at its delimiter rather than at the end of the line.
    bool Closed() const { return closed_; }

private:
    bool ReadEscape(char16_t& unit);

    Cursor& in_;
    char delimiter_;
    char16_t pending_ = 0;
    bool closed_ = false;
};

// Reads a whole escaped string and its delimiter, as the registry stores it: UTF-16LE with the terminating
// NUL. Nullopt when the line ends first.
std::optional<std::string> ReadEscapedUtf16Le(Cursor& in, char delimiter);

// Steps over an escaped string and its delimiter without decoding it; false when the line ends first.
bool SkipEscaped(Cursor& in, char delimiter);

// UTF-8 as Wine decodes it: an invalid sequence is dropped, the text ends at a NUL byte.
std::u16string Utf8ToUtf16(std::string_view text);

// Decodes the UTF-8 sequence that starts with `lead` (already taken) as Wine does: the continuation
// bytes that fit are taken, and an invalid, overlong or out-of-range sequence yields nothing.
std::optional<char32_t> ReadUtf8Tail(Cursor& in, unsigned char lead);

// The first UTF-16 unit of `code`; beyond the basic plane that is the high surrogate, and the low one goes to
// `low`, which is otherwise left alone.
inline char16_t FirstUtf16Unit(char32_t code, char16_t& low) {
    if (code < 0x10000) {
        return static_cast<char16_t>(code);
    }
    low = static_cast<char16_t>(0xdc00 | ((code - 0x10000) & 0x3ff));
    return static_cast<char16_t>(0xd800 | ((code - 0x10000) >> 10));
}

} // namespace platform::wine
