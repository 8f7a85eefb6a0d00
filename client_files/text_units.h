#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The two ways the copy reads a client file's text: as bytes (the game's 8-bit text, UTF-8 alike) or as
// UTF-16LE code units. The text rules only ever look for ASCII characters, which are one unit in either, so
// one set of rules serves both. Positions stay pointers into the file's own bytes, so that the rewrite in
// place works unchanged, and units that are no character (lone surrogates) are carried along untouched.
namespace client_files::text_units {

struct Bytes {
    static constexpr std::size_t kUnit = 1;
    static constexpr std::string_view kLineBreak = "\r\n";
    static constexpr std::string_view kHeaderPrefix = "[KorboClient";
    // U+FEFF, which may precede a header on the first line.
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";

    static bool Is(const char* unit, char ascii) { return *unit == ascii; }

    // The first `ascii` in [from, end), or `end`. memchr is vectorised.
    static const char* Find(const char* from, const char* end, char ascii) {
        const void* found = std::memchr(from, ascii, static_cast<std::size_t>(end - from));
        return found != nullptr ? static_cast<const char*>(found) : end;
    }

    static void AppendAscii(std::string& out, std::string_view ascii) { out += ascii; }
};

// An ASCII text as UTF-16LE units, made at compile time.
template <std::size_t N> struct Widened {
    std::array<char, 2 * (N - 1)> units{};
    constexpr explicit Widened(const char (&ascii)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            units[2 * i] = ascii[i];
        }
    }
};
inline constexpr Widened kWideLineBreak("\r\n");
inline constexpr Widened kWideHeaderPrefix("[KorboClient");

struct Utf16Le {
    static constexpr std::size_t kUnit = 2;
    static constexpr std::string_view kLineBreak{kWideLineBreak.units.data(), kWideLineBreak.units.size()};
    static constexpr std::string_view kHeaderPrefix{kWideHeaderPrefix.units.data(),
                                                    kWideHeaderPrefix.units.size()};
    // U+FEFF: the file's own mark, and the same again may precede a header on the first line.
    static constexpr std::string_view kMark = "\xFF\xFE";

    static bool Is(const char* unit, char ascii) { return unit[0] == ascii && unit[1] == 0; }

    // The first unit `ascii` in [from, end), which must be whole units, or `end`. Four units are tested at
    // once: XORed with the unit searched for, a word holds it where one of its 16-bit lanes is zero. Lanes
    // fall on unit boundaries in either byte order of the machine.
    static const char* Find(const char* from, const char* end, char ascii) {
        constexpr std::uint64_t kLowBits = 0x0001000100010001;
        constexpr std::uint64_t kHighBits = 0x8000800080008000;
        const char pattern[8] = {ascii, 0, ascii, 0, ascii, 0, ascii, 0};
        std::uint64_t wanted = 0;
        std::memcpy(&wanted, pattern, sizeof wanted);
        const char* at = from;
        for (; end - at >= 8; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            const std::uint64_t lanes = word ^ wanted;
            if (((lanes - kLowBits) & ~lanes & kHighBits) != 0) {
                break;
            }
        }
        for (; at < end; at += kUnit) {
            if (Is(at, ascii)) {
                return at;
            }
        }
        return end;
    }

    // The version is the client's number, in digits.
    static void AppendAscii(std::string& out, std::string_view ascii) {
        for (const char c : ascii) {
            out += c;
            out += '\0';
        }
    }
};

} // namespace client_files::text_units
