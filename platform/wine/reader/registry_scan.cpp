#include "ascii_case.h"
#include "line_reader.h"
#include "string_escapes.h"
#include "value_lines.h"
#include "wine_registry_file.h"

#include <algorithm>
#include <array>
#include <utility>

// The scan over a registry file: its header and global options, and key lines, parsed only as far as needed
// to tell whether they name a key asked for. The lines of any other key are passed over without being split.
// The rules follow wineserver's loader (load_keys, load_key): where this reader and Wine could disagree,
// the file means what Wine makes of it.
namespace platform::wine {

namespace {

// Takes the next component off the front of `path`; "" once none is left.
std::string_view NextComponent(std::string_view& path) {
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

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// A key path as Wine stores it: components joined by single backslashes.
std::u16string NormalisedPath(std::string_view path) {
    std::string joined;
    joined.reserve(path.size());
    for (std::string_view part; !(part = NextComponent(path)).empty();) {
        if (!joined.empty()) {
            joined += '\\';
        }
        joined += part;
    }
    return Utf8ToUtf16(joined);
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

std::u16string FoldedCase(std::u16string text) {
    for (char16_t& unit : text) {
        unit = AsciiLower(unit);
    }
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

    // Whether the name has a unit `index`, decoding up to it. Asked for unit after unit, target after
    // target: the units decoded already answer at once.
    bool Has(std::size_t index) { return index < units_.size() || DecodeUpTo(index); }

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
    bool DecodeUpTo(std::size_t index) {
        while (units_.size() <= index && !ended_) {
            DecodeNext();
        }
        return index < units_.size();
    }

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
            units_ += AsciiLower(unit);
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

// Each byte as it stands, case-folded, in a key name Wine writes as plain printable ASCII; 0 for a byte
// such a name does not hold. A table: every key line is compared with every target through it.
constexpr auto kWrittenByte = [] {
    std::array<char, 256> bytes{};
    for (int c = 0x20; c <= 0x7e; ++c) {
        bytes[static_cast<std::size_t>(c)] = c == '[' || c == ']' ? '\0' : AsciiLower(static_cast<char>(c));
    }
    return bytes;
}();

char WrittenByte(char c) {
    return kWrittenByte[static_cast<unsigned char>(c)];
}

// Appends a key path as Wine writes it in a key line (dump_strW with "[]" escaped), case-folded, when it is
// plain printable ASCII; false (and `out` as it was) otherwise, when only decoding can tell.
bool AppendWrittenKeyName(std::string_view path, std::string& out) {
    const std::size_t start = out.size();
    for (std::string_view part; !(part = NextComponent(path)).empty();) {
        if (out.size() > start) {
            out += "\\\\";
        }
        // Copied whole, then folded in place: no byte by byte appending.
        const std::size_t from = out.size();
        out += part;
        for (char* c = out.data() + from; c != out.data() + out.size(); ++c) {
            if ((*c = WrittenByte(*c)) == '\0') {
                out.resize(start);
                return false;
            }
        }
    }
    return true;
}

enum class Comparison { Same, Different, Unknown };

bool DecodesAsItself(char c) {
    return c != '\\' && c != ']' && c != '\0' && static_cast<unsigned char>(c) < 0x80;
}

// Compares the raw bytes of a key line after its '[' with a key name as Wine writes it (case-folded).
// Equal bytes decode alike, as the written name holds no escape but "\\", so only the first
// difference needs a look: a byte there that decodes as itself, or the name's end, tells them apart.
// Anything else (another escape, UTF-8, the end of the line) is left to decoding.
Comparison CompareWritten(std::string_view raw, const std::optional<std::string_view>& written) {
    if (!written) {
        return Comparison::Unknown;
    }
    const std::string_view name = *written;
    const std::size_t common = std::min(name.size(), raw.size());
    std::size_t i = 0;
    while (i < common && WrittenByte(raw[i]) == name[i]) { // a byte the name cannot hold reads 0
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

// One pass over a file for one value name in a few keys. Parses key lines only as far as needed to
// tell whether they name a key asked for, and value lines only inside those keys.
class Scanner {
public:
    Scanner(std::span<const std::string> keyPaths, std::string_view valueName)
        : keyPaths_(keyPaths), wantedName_(Utf8ToUtf16(valueName)) {}

    RegistryScan Run(LineReader& lines) {
        RegistryScan scan;
        scan.values.resize(keyPaths_.size());
        scan.keysFound.resize(keyPaths_.size());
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
                    if (auto value = ReadValue(line, lines, wantedName_)) {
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
        const std::vector<std::u16string>& targets = Targets();
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const std::u16string& target = targets[t];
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
        const std::vector<std::optional<std::string_view>>& writtenTargets = WrittenTargets();
        for (std::size_t t = 0; t < writtenTargets.size(); ++t) {
            switch (CompareWritten(raw, writtenTargets[t])) {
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

    // The key paths decoded, case-folded, separators single. Made only once a key line needs decoding: the
    // lines Wine writes are told apart by the written forms below, and a scan is made per file and lookup.
    const std::vector<std::u16string>& Targets() {
        if (targets_.size() != keyPaths_.size()) {
            targets_.reserve(keyPaths_.size());
            for (const std::string& path : keyPaths_) {
                targets_.push_back(FoldedCase(NormalisedPath(path)));
            }
        }
        return targets_;
    }

    // Each target as Wine writes it in a key line, or nullopt when only decoding can tell.
    const std::vector<std::optional<std::string_view>>& WrittenTargets() {
        if (writtenTargets_.size() != keyPaths_.size()) {
            // One string for all: a written form is at most twice its path (a separator becomes "\\\\"), so
            // reserving that keeps the views valid.
            std::size_t room = 0;
            for (const std::string& path : keyPaths_) {
                room += 2 * path.size();
            }
            writtenNames_.reserve(room);
            writtenTargets_.reserve(keyPaths_.size());
            for (const std::string& path : keyPaths_) {
                const std::size_t start = writtenNames_.size();
                writtenTargets_.push_back(AppendWrittenKeyName(path, writtenNames_)
                                              ? std::optional(std::string_view(writtenNames_).substr(start))
                                              : std::nullopt);
            }
        }
        return writtenTargets_;
    }

    std::span<const std::string> keyPaths_;
    std::vector<std::u16string> targets_;
    // Each key path as Wine writes it in a key line, or nullopt when it holds more than plain ASCII.
    std::vector<std::optional<std::string_view>> writtenTargets_; // into writtenNames_
    std::string writtenNames_;
    std::u16string nameUnits_; // of the key line being read, reused from line to line
    std::u16string wantedName_;
    std::vector<bool>* found_ = nullptr; // keysFound of the scan being run
};

} // namespace

RegistryScan ScanRegistryText(std::string_view fileText, std::span<const std::string> keyPaths,
                              std::string_view valueName) {
    LineReader lines(fileText);
    return Scanner(keyPaths, valueName).Run(lines);
}

RegistryScan ScanRegistry(const ByteSource& file, std::span<const std::string> keyPaths,
                          std::string_view valueName) {
    LineReader lines(file);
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

std::vector<std::string_view> SplitKeyPath(std::string_view path) {
    std::vector<std::string_view> parts;
    parts.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) + 1);
    for (std::string_view part; !(part = NextComponent(path)).empty();) {
        parts.push_back(part);
    }
    return parts;
}

bool SameKeyName(std::string_view a, std::string_view b) {
    // Plain ASCII decodes to itself: no need to convert.
    const auto plain = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; });
    };
    if (plain(a) && plain(b)) {
        return EqualIgnoringAsciiCase(a, b);
    }
    return EqualIgnoringAsciiCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

} // namespace platform::wine
