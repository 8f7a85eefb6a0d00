#include "ascii_case.h"
#include "byte_search.h"
#include "key_names.h"
#include "line_reader.h"
#include "string_escapes.h"
#include "value_lines.h"
#include "wine_registry_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

// The scan over a registry file: its header and global options, and key lines, parsed only as far as needed
// to tell whether they name a key asked for. The lines of any other key are passed over without being split.
// The rules follow wineserver's loader (load_keys, load_key): where this reader and Wine could disagree,
// the file means what Wine makes of it.
namespace platform::wine {

std::string_view NextKeyComponent(std::string_view& path) {
    while (!path.empty()) {
        const std::size_t separator = std::min(path.find('\\'), path.size());
        const std::string_view part = path.substr(0, separator);
        path.remove_prefix(std::min(separator + 1, path.size()));
        if (!part.empty()) {
            return part;
        }
    }
    return {};
}

namespace {

using key_names::ClosesKeyName;
using key_names::Comparison;
using key_names::DecodesAsItself;
using key_names::KeyName;
using key_names::PathUnits;
using key_names::WrittenPath;

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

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
        const std::size_t lastNewline = LastNewline(text, text.size());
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

// One pass over a file for a value in each of a few keys. Parses key lines only as far as needed to
// tell whether they name a key asked for, and value lines only inside those keys.
class Scanner {
public:
    Scanner(std::span<const std::string_view> keyPaths, std::span<const std::string_view> valueNames)
        : keyPaths_(keyPaths) {
        if (keyPaths.size() > kMaxScanKeys || valueNames.size() != keyPaths.size()) {
            throw std::invalid_argument("too many registry keys for one pass, or not a name for each");
        }
        for (std::size_t t = 0; t < keyPaths.size(); ++t) {
            writtenPaths_[t].Reset(keyPaths[t]);
            wantedNames_[t] = Utf8ToUtf16(valueNames[t]);
        }
    }

    RegistryScan Run(LineReader& lines) {
        RegistryScan scan;
        scan.values = PerKey<std::optional<RegValue>>(keyPaths_.size());
        scan.keysFound = PerKey<bool>(keyPaths_.size());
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
                    if (lines.HoldsAll()) {
                        SkipKeysNotAskedFor(lines);
                    } else {
                        SkipToNextKeyLine(lines);
                    }
                }
                break;
            case '"':
            case '@':
                if (key >= 0) {
                    if (auto value = ReadValue(line, lines, wantedNames_[static_cast<std::size_t>(key)])) {
                        scan.values[static_cast<std::size_t>(key)] = std::move(value);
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
        for (std::size_t t = 0; t < keyPaths_.size(); ++t) {
            PathUnits target(keyPaths_[t]);
            std::size_t i = 0;
            bool targetEnded = false;
            for (char16_t unit = 0;; ++i) {
                if (!target.Next(unit)) {
                    targetEnded = true;
                    break;
                }
                if (!name.Has(i) || nameUnits_[i] != unit) {
                    break;
                }
            }
            if (targetEnded && !name.Has(i)) {
                return name.Valid() ? static_cast<int>(t) : kNoKey;
            }
            if (targetEnded && nameUnits_[i] == u'\\') {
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
        for (std::size_t t = 0; t < keyPaths_.size(); ++t) {
            switch (writtenPaths_[t].Compare(raw)) {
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

    // Passes over the lines of a key not asked for in a text held whole, and over the keys after it whose
    // line alone shows them valid and not asked for: a file is mostly such keys, and going from key line to
    // key line reads each byte once. Whatever a line alone cannot tell is left to Run and the exact skip.
    void SkipKeysNotAskedFor(LineReader& lines) {
        const std::string_view unread = lines.Unread();
        const char* const end = unread.data() + unread.size();
        const auto stopAt = [&lines, &unread](const char* at) {
            lines.Drop(static_cast<std::size_t>(at - unread.data()));
        };
        // `region` starts a line that no hex list continues into, in the lines of a valid key not asked for.
        const char* region = unread.data();
        for (const char* bracket = FindByte(region, end, '[');;) {
            const char* lineStart = nullptr;
            for (;; bracket = FindByte(bracket + 1, end, '[')) {
                if (bracket == end) {
                    stopAt(end); // nothing but this key's lines, options and values no one asked for
                    return;
                }
                lineStart = bracket;
                while (lineStart != region && lineStart[-1] != '\n' && IsSpace(lineStart[-1])) {
                    --lineStart;
                }
                if (lineStart == region || lineStart[-1] == '\n') {
                    break; // else a '[' inside a line
                }
            }
            // Wine leaves an empty line before each key line, which continues nothing.
            const bool afterEmptyLine = lineStart - region >= 2 && lineStart[-2] == '\n';
            if (!afterEmptyLine &&
                LastLineContinues({region, static_cast<std::size_t>(lineStart - region)})) {
                stopAt(region);
                SkipToNextKeyLine(lines);
                return;
            }
            const LineSpan line = OtherKeyLine(bracket, end);
            if (line.lineEnd == nullptr) {
                stopAt(lineStart);
                return;
            }
            region = line.lineEnd + 1;
            bracket = line.nextBracket;
        }
    }

    // The key line whose '[' is at `bracket`, with the next '[' after it, when the line alone shows it valid
    // and naming no key asked for nor one below it; nullptr for its end otherwise.
    LineSpan OtherKeyLine(const char* bracket, const char* end) {
        constexpr LineSpan kUnknown{nullptr, nullptr};
        const char* name = bracket + 1;
        if (name == end || !key_names::EndsName(*name)) {
            return kUnknown; // the name might start with a backslash, which makes it invalid
        }
        const std::string_view raw(name, static_cast<std::size_t>(end - name));
        if (!SameStartAsLastOther(raw)) {
            bool quickly = raw.size() >= sizeof lastOther_;
            for (std::size_t t = 0; t < keyPaths_.size(); ++t) {
                if (writtenPaths_[t].QuicklyDifferent(raw)) {
                    continue;
                }
                quickly = false;
                if (writtenPaths_[t].Compare(raw) != Comparison::Different) {
                    return kUnknown;
                }
            }
            if (quickly) {
                std::memcpy(lastOther_.data(), raw.data(), sizeof lastOther_);
                haveLastOther_ = true;
            }
        }
        const LineSpan line = FindLineSpan(name, end, avx2_);
        if (line.lineEnd == end || *line.lineEnd != '\n' ||
            !ClosesKeyName({name, static_cast<std::size_t>(line.lineEnd - name)})) {
            return kUnknown; // the last line, a NUL in the line, or no closing ']'
        }
        return line;
    }

    // Whether the key line starts as the last one that QuicklyDifferent told apart from every path, which
    // looked at no more: Wine writes keys in order, so a line mostly starts as the one before.
    bool SameStartAsLastOther(std::string_view raw) const {
        std::array<std::uint64_t, 2> start{};
        if (!haveLastOther_ || raw.size() < sizeof start) {
            return false;
        }
        std::memcpy(start.data(), raw.data(), sizeof start);
        return ((start[0] ^ lastOther_[0]) | (start[1] ^ lastOther_[1])) == 0;
    }

    std::span<const std::string_view> keyPaths_;
    std::array<WrittenPath, kMaxScanKeys> writtenPaths_;
    std::array<std::uint64_t, 2> lastOther_{}; // the first 16 bytes of that line
    bool haveLastOther_ = false;
    bool avx2_ = HasAvx2();
    std::u16string nameUnits_; // of the key line being read, reused from line to line
    std::array<std::u16string, kMaxScanKeys> wantedNames_;
    PerKey<bool>* found_ = nullptr; // keysFound of the scan being run
};

} // namespace

namespace {

// `valueName` for each of `keys` keys.
std::array<std::string_view, kMaxScanKeys> SameName(std::size_t keys, std::string_view valueName) {
    if (keys > kMaxScanKeys) {
        throw std::invalid_argument("too many registry keys for one pass");
    }
    std::array<std::string_view, kMaxScanKeys> names;
    names.fill(valueName);
    return names;
}

} // namespace

RegistryScan ScanRegistryText(std::string_view fileText, std::span<const std::string_view> keyPaths,
                              std::string_view valueName) {
    const auto names = SameName(keyPaths.size(), valueName);
    return ScanRegistryTextValues(fileText, keyPaths, std::span(names.data(), keyPaths.size()));
}

RegistryScan ScanRegistryTextValues(std::string_view fileText, std::span<const std::string_view> keyPaths,
                                    std::span<const std::string_view> valueNames) {
    LineReader lines(fileText);
    return Scanner(keyPaths, valueNames).Run(lines);
}

RegistryScan ScanRegistry(const ByteSource& file, std::span<const std::string_view> keyPaths,
                          std::string_view valueName) {
    const auto names = SameName(keyPaths.size(), valueName);
    return ScanRegistryValues(file, keyPaths, std::span(names.data(), keyPaths.size()));
}

RegistryScan ScanRegistryValues(const ByteSource& file, std::span<const std::string_view> keyPaths,
                                std::span<const std::string_view> valueNames) {
    LineReader lines(file);
    return Scanner(keyPaths, valueNames).Run(lines);
}

std::optional<RegValue> FindRegistryValue(std::string_view fileText, std::string_view keyPath,
                                          std::string_view valueName) {
    const std::string_view paths[] = {keyPath};
    return std::move(ScanRegistryText(fileText, paths, valueName).values.front());
}

bool DeclaresWin64(std::string_view fileText) {
    return ScanRegistryText(fileText, {}, "").win64;
}

bool SameKeyName(std::string_view a, std::string_view b) {
    // Bytes that differ only in ASCII case decode alike, and plain ASCII decodes to itself: no need to
    // convert.
    if (EqualIgnoringAsciiCase(a, b)) {
        return true;
    }
    const auto plain = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; });
    };
    if (plain(a) && plain(b)) {
        return false;
    }
    return EqualIgnoringAsciiCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

} // namespace platform::wine
