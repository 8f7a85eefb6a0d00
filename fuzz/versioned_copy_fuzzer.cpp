// The text rules of the versioned copy on any bytes: besides not crashing, the output must be the rewritten
// lines joined with CR LF, split back into the same lines, leave every non-header line alone, and be a fixed
// point of a second rewrite to the same version. The rewrite in place that the copy runs must give the same
// bytes for every version length. The same input read as UTF-16LE units must be copied as that text in UTF-8
// is, converted back.
#include "client_files/versioned_copy.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzz::Require;

namespace {

constexpr std::string_view kHeaderPrefix = "[KorboClient";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLongestVersion = 8; // longer than any version the seeds hold

// Versions come from digits only: a "." or "]" in the version would end it early on the second rewrite, and
// the version field never holds either.
std::string VersionFrom(std::uint8_t selector) {
    std::string version;
    const int length = selector % 6; // 0 to 5 digits; empty shows that nothing depends on a version at all
    for (int i = 0; i < length; ++i) {
        version += static_cast<char>('0' + (selector / 6 + i * 7) % 10);
    }
    return version;
}

void CheckHeaderRewrite(std::string_view line, std::string_view rewritten, std::string_view version,
                        bool firstLine) {
    Require(client_files::IsClientSectionHeader(rewritten, firstLine), "a rewritten header is a header");
    std::string_view rest = rewritten;
    if (firstLine && line.starts_with(kByteOrderMark)) {
        Require(rest.starts_with(kByteOrderMark), "the byte-order mark is kept");
        rest.remove_prefix(kByteOrderMark.size());
        line.remove_prefix(kByteOrderMark.size());
    }
    Require(rest.starts_with(kHeaderPrefix), "leading blanks are dropped");
    rest.remove_prefix(kHeaderPrefix.size());
    Require(rest.starts_with(version), "the new version follows the prefix");
    rest.remove_prefix(version.size());
    // What follows the old version (from its first "." or "]") is kept byte for byte.
    const std::string_view afterPrefix = line.substr(line.find(kHeaderPrefix) + kHeaderPrefix.size());
    const std::size_t versionEnd = afterPrefix.find_first_of(".]");
    const std::string_view tail =
        versionEnd == std::string_view::npos ? std::string_view() : afterPrefix.substr(versionEnd);
    Require(rest == tail, "the header keeps its section name");
}

// Units as WTF-8: UTF-8 that holds a lone surrogate too, in three bytes, so that every sequence of units has
// a byte text to compare with. For valid text it is UTF-8 itself. No byte of a character beyond ASCII is an
// ASCII byte, so the byte rules see the same lines, blanks, brackets, dots and NULs.
std::string Wtf8(std::u16string_view units) {
    std::string bytes;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        const bool pair = point >= 0xD800 && point < 0xDC00 && i + 1 < units.size() &&
                          units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (pair) {
            point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<char32_t>(units[++i]) - 0xDC00);
        }
        const auto put = [&](char32_t value) { bytes += static_cast<char>(value); };
        if (point < 0x80) {
            put(point);
        } else if (point < 0x800) {
            put(0xC0 | (point >> 6));
            put(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            put(0xE0 | (point >> 12));
            put(0x80 | ((point >> 6) & 0x3F));
            put(0x80 | (point & 0x3F));
        } else {
            put(0xF0 | (point >> 18));
            put(0x80 | ((point >> 12) & 0x3F));
            put(0x80 | ((point >> 6) & 0x3F));
            put(0x80 | (point & 0x3F));
        }
    }
    return bytes;
}

// WTF-8 back to UTF-16LE bytes.
std::string Utf16FromWtf8(std::string_view bytes) {
    std::string out;
    const auto putUnit = [&](char32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const char32_t lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        Require(i + length <= bytes.size(), "the copied text is whole characters");
        constexpr char32_t kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
        char32_t point = lead & kLeadBits[length - 1];
        for (std::size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])) & 0x3F);
        }
        i += length;
        if (point >= 0x10000) {
            putUnit(0xD800 + ((point - 0x10000) >> 10));
            putUnit(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            putUnit(point);
        }
    }
    return out;
}

void CheckUtf16(std::string_view source, const std::string& version) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < source.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(source[i]) |
                                       (static_cast<unsigned char>(source[i + 1]) << 8));
    }
    const std::string file = "\xFF\xFE" + std::string(source.substr(0, units.size() * 2));
    Require(client_files::EncodingOf(file) == client_files::SourceEncoding::Utf16Le,
            "a marked file is UTF-16LE");
    Require(client_files::EncodingOf(file + "x") == client_files::SourceEncoding::Utf16OddLength,
            "a marked file of odd length is refused");

    const std::string expected = "\xFF\xFE" + Utf16FromWtf8(client_files::RewriteText(Wtf8(units), version));
    Require(client_files::RewriteUtf16Text(file, version) == expected,
            "a UTF-16 file is copied as the same text in UTF-8 is");
    Require(client_files::RewriteUtf16TextInPlace(file, version) == expected,
            "the UTF-16 rewrite in place gives the same bytes");
    for (std::size_t length = 0; length <= kLongestVersion; ++length) {
        const std::string other(length, '7');
        Require(client_files::RewriteUtf16TextInPlace(file, other) ==
                    client_files::RewriteUtf16Text(file, other),
                "the UTF-16 rewrite in place gives the same bytes for a version of any length");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string version = VersionFrom(data[0]);
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::string_view> lines = client_files::SplitLines(source);
    std::size_t lineBytes = 0;
    for (const std::string_view line : lines) {
        Require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
                "a line holds no break and no NUL");
        lineBytes += line.size();
    }
    Require(lineBytes <= source.size(), "lines are parts of the source");

    std::vector<std::string> rewritten;
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool firstLine = i == 0;
        rewritten.push_back(client_files::RewriteLine(lines[i], version, firstLine));
        if (client_files::IsClientSectionHeader(lines[i], firstLine)) {
            CheckHeaderRewrite(lines[i], rewritten.back(), version, firstLine);
        } else {
            Require(rewritten.back() == lines[i], "a line that is no header is unchanged");
        }
        joined += rewritten.back();
        joined += "\r\n";
    }

    const std::string output = client_files::RewriteText(source, version);
    Require(output == joined, "the output is the rewritten lines, each followed by CR LF");

    const std::vector<std::string_view> again = client_files::SplitLines(output);
    Require(again.size() == rewritten.size(), "splitting the output gives as many lines");
    for (std::size_t i = 0; i < again.size(); ++i) {
        Require(again[i] == rewritten[i], "splitting the output gives the same lines");
    }

    Require(client_files::RewriteText(output, version) == output, "a second rewrite changes nothing");

    // Versions shorter than, as long as and longer than those in the text, so that the rewrite in place both
    // fits in front of the unread text and spills over into a new buffer.
    Require(client_files::RewriteTextInPlace(std::string(source), version) == output,
            "the rewrite in place gives the same bytes");
    for (std::size_t length = 0; length <= kLongestVersion; ++length) {
        const std::string other(length, '7');
        Require(client_files::RewriteTextInPlace(std::string(source), other) ==
                    client_files::RewriteText(source, other),
                "the rewrite in place gives the same bytes for a version of any length");
    }

    CheckUtf16(source, version);
    return 0;
}
