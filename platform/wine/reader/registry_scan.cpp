#include "ascii_case.h"
#include "line_reader.h"
#include "string_escapes.h"
#include "value_lines.h"
#include "wine_registry_file.h"

#include <algorithm>
#include <utility>

// The scan over a registry file: its header and global options, and key lines, parsed only as far as needed
// to tell whether they name a key asked for. The lines of any other key are passed over without being split.
// The rules follow wineserver's loader (load_keys, load_key): where this reader and Wine could disagree,
// the file means what Wine makes of it.
namespace platform::wine {

std::vector<std::string_view> SplitKeyPath(std::string_view path) {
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

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// A key path as Wine stores it: components joined by single backslashes.
std::u16string NormalisedPath(std::string_view path) {
    std::string joined;
    for (const std::string_view part : SplitKeyPath(path)) {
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
    std::transform(text.begin(), text.end(), text.begin(), AsciiLower<char16_t>);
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
    while (i < name.size() && i < raw.size() && AsciiLower(raw[i]) == name[i]) {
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
                    if (named && EqualIgnoringAsciiCase(named->name, wantedName_)) {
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

bool SameKeyName(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

} // namespace platform::wine
