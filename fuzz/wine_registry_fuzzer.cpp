// The Wine registry reader on any bytes as system.reg: no crash, no hang, no read past the text (libFuzzer
// hands over a buffer of exactly the input's size, so ASan sees any byte read beyond it). Besides, one pass
// for several keys finds what separate passes find, the text held whole (passed over from key line to key
// line, as a mapped file is) gives in every part of its answer what reading it in short pieces gives, and a
// found string converts to clean UTF-8. The search's own pass (the game's key and GOG's, in both views) is
// checked the same way.
#include "fuzz_check.h"
#include "registry_view.h"
#include "wine_registry_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using fuzz::Require;
namespace wine = platform::wine;

namespace {

constexpr std::string_view kPlainKey = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
constexpr std::array<std::string_view, 4> kKeys = {
    "Software\\Wow6432Node\\Unreal Technology\\Installed Apps\\UnrealTournament", kPlainKey, "A",
    "", // the file's root
};
constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
// The search's own pass: the game's key and GOG's, each in both views, whose paths share their beginnings.
constexpr std::string_view kGogKey = "Software\\GOG.com\\Games\\1207658692";

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Hands out `text` in short reads whose sizes change from read to read (1 to 61 bytes), so that lines and
// escapes are cut at every kind of place.
class PieceByPiece {
public:
    explicit PieceByPiece(std::string_view text) : text_(text) {}

    // The source reads through this object, so its state stays out of the std::function, which would
    // otherwise allocate for it on every input.
    wine::ByteSource Source() {
        return [this](std::span<char> buffer) {
            const std::size_t piece =
                std::min({buffer.size(), text_.size() - offset_, 1 + (turn_++ * 7) % 61});
            std::copy_n(text_.data() + offset_, piece, buffer.data());
            offset_ += piece;
            return piece;
        };
    }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
    std::size_t turn_ = 0;
};

bool SameScan(const wine::RegistryScan& a, const wine::RegistryScan& b) {
    if (a.win64 != b.win64 || a.values.size() != b.values.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        if (a.values[i] != b.values[i] || a.keysFound[i] != b.keysFound[i]) {
            return false;
        }
    }
    return true;
}

// `win64` is what DeclaresWin64 says of `text`, which does not depend on the value name.
void CheckValueName(std::string_view text, std::string_view valueName, bool win64) {
    const wine::RegistryScan scan = wine::ScanRegistryText(text, kKeys, valueName);
    PieceByPiece read(text);
    Require(SameScan(scan, wine::ScanRegistry(read.Source(), kKeys, valueName)),
            "the text held whole and read in pieces give the same values, keys found and architecture");
    Require(scan.values.size() == kKeys.size(), "one result per key asked for");
    Require(scan.win64 == win64, "both agree on the prefix's architecture");
    const bool isRegistry = text.starts_with(kHeader);
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        Require(scan.values[i] == wine::FindRegistryValue(text, kKeys[i], valueName),
                "one pass for several keys finds what a pass per key finds");
        Require(isRegistry || !scan.values[i], "a text without Wine's header holds nothing");
        if (scan.values[i] &&
            (scan.values[i]->type == wine::kRegSz || scan.values[i]->type == wine::kRegExpandSz)) {
            const std::string utf8 = wine::RegStringToUtf8(scan.values[i]->data);
            Require(utf8.find('\0') == std::string::npos, "a string is cut at its first NUL");
            Require(IsValidUtf8(utf8), "a string converts to valid UTF-8");
        }
    }
    Require(scan.keysFound.size() == kKeys.size(), "one answer per key asked for whether it exists");
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        Require(!scan.values[i] || scan.keysFound[i], "a key that holds the value exists");
    }
    // The 32-bit program's view: the Wow6432Node key when it exists in a 64-bit prefix, else the plain one.
    const std::optional<wine::RegValue> seen = wine::FindValueFor32BitProgram(text, kPlainKey, valueName);
    const std::optional<wine::RegValue>& expected =
        scan.win64 && scan.keysFound[0] ? scan.values[0] : scan.values[1];
    Require(seen == expected,
            "a 32-bit program looks in an existing Wow6432Node key in a 64-bit prefix only");
    // Read piece by piece, in short reads of changing sizes, the file must give the same answer.
    PieceByPiece pieces(text);
    Require(wine::FindValueFor32BitProgram(pieces.Source(), kPlainKey, valueName) == seen,
            "reading the file in pieces changes nothing");
    const std::array<wine::ValueLookup, 2> lookups{{{kPlainKey, valueName}, {kGogKey, "PATH"}}};
    PieceByPiece again(text);
    const auto both = wine::FindValuesFor32BitProgram(again.Source(), lookups);
    Require(both.size() == 2 && both[0] == seen &&
                both[1] == wine::FindValueFor32BitProgram(text, kGogKey, "PATH"),
            "the game's key and GOG's in one pass find what a pass for each finds");
    Require(wine::FindValuesFor32BitProgram(text, lookups) == both,
            "the search's pass over the text held whole finds what it finds read in pieces");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool win64 = wine::DeclaresWin64(text);
    CheckValueName(text, "Folder", win64);
    CheckValueName(text, "", win64); // the default value, written @=
    return 0;
}
