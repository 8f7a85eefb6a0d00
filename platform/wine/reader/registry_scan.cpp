#include "ascii_case.h"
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

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

// A key path as Wine stores it (components joined by single backslashes), decoded from UTF-8 as
// Utf8ToUtf16 decodes it and case-folded, one unit at a time: a key line is compared with each path only
// as far as they agree, and a pass is made per file and lookup, so nothing is made of a path beforehand.
class PathUnits {
public:
    explicit PathUnits(std::string_view path) : in_(path.data(), path.data() + path.size()) {
        while (in_.Peek() == '\\') { // outer backslashes separate nothing
            in_.Skip();
        }
    }

    // The next unit; false at the path's end (or its first NUL byte).
    bool Next(char16_t& unit) {
        if (pending_ != 0) {
            unit = std::exchange(pending_, 0);
            return true;
        }
        for (;;) {
            const char c = in_.Peek(); // '\0' at the end as at a NUL byte
            if (c == '\0') {
                return false;
            }
            in_.Skip();
            if (c == '\\') {
                while (in_.Peek() == '\\') {
                    in_.Skip();
                }
                if (in_.Bytes().empty()) {
                    return false; // trailing backslashes separate nothing
                }
                unit = u'\\';
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x80) {
                unit = AsciiLower(static_cast<char16_t>(c));
                return true;
            }
            if (const auto code = ReadUtf8Tail(in_, static_cast<unsigned char>(c))) {
                unit = FirstUtf16Unit(*code, pending_);
                return true;
            }
        }
    }

private:
    Cursor in_;
    char16_t pending_ = 0;
};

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

enum class Comparison { Same, Different, Unknown };

bool DecodesAsItself(char c) {
    return c != '\\' && c != ']' && c != '\0' && static_cast<unsigned char>(c) < 0x80;
}

// A key path as Wine writes it in a key line (dump_strW with "[]" escaped: components joined by "\\\\"),
// case-folded, made only as far as key lines have been compared with it: a small file pays for the few
// bytes its key lines share with the path, a large one makes it once and compares its key lines through
// it. Held in place; a path written longer is compared by decoding beyond that.
class WrittenPath {
public:
    // Starts over with `path`.
    void Reset(std::string_view path) {
        rest_ = path;
        size_ = 0;
        complete_ = false;
        broken_ = false;
    }

    // Compares the raw bytes of a key line after its '[' with the path. Equal bytes decode alike, as the
    // written path holds no escape but "\\\\", so only the first difference needs a look: a byte there
    // that decodes as itself, or the name's end, tells them apart. Anything else (another escape, UTF-8,
    // the end of the line, a path byte not written as itself) is left to decoding.
    Comparison Compare(std::string_view raw) {
        std::size_t i = 0;
        // Eight bytes at a time over what is written already: a raw byte matches a letter in either case,
        // anything else only as itself.
        for (std::uint64_t word = 0, written = 0, letters = 0; i + 8 <= size_ && i + 8 <= raw.size();
             i += 8) {
            std::memcpy(&word, raw.data() + i, 8);
            std::memcpy(&written, bytes_.data() + i, 8);
            std::memcpy(&letters, letterBits_.data() + i, 8);
            if ((word | letters) != written) {
                break;
            }
        }
        for (;;) {
            if (i == size_ && !Extend()) {
                break;
            }
            if (i == raw.size() || WrittenByte(raw[i]) != bytes_[i]) { // a byte the path cannot hold reads 0
                break;
            }
            ++i;
        }
        if (i == size_ && broken_) {
            return Comparison::Unknown;
        }
        const bool insideSeparator = i > 0 && bytes_[i - 1] == '\\' && (i < 2 || bytes_[i - 2] != '\\');
        if (insideSeparator || i == raw.size()) { // inside an escape, or the line ends
            return Comparison::Unknown;
        }
        if (i == size_ && raw[i] == ']') {
            return Comparison::Same;
        }
        return raw[i] == ']' || DecodesAsItself(raw[i]) ? Comparison::Different : Comparison::Unknown;
    }

private:
    static constexpr std::size_t kCapacity = 160;

    // Writes the next byte (or separator) of the path; false at its end, or where it cannot go on.
    bool Extend() {
        if (complete_ || broken_) {
            return false;
        }
        bool separated = false;
        while (!rest_.empty() && rest_.front() == '\\') {
            rest_.remove_prefix(1);
            separated = true;
        }
        if (rest_.empty()) {
            complete_ = true; // outer backslashes separate nothing
            return false;
        }
        if (separated && size_ > 0) {
            if (size_ + 2 > kCapacity) {
                broken_ = true;
                return false;
            }
            for (int k = 0; k < 2; ++k) {
                letterBits_[size_] = '\0';
                bytes_[size_++] = '\\';
            }
            return true;
        }
        const char written = WrittenByte(rest_.front());
        if (written == '\0' || size_ == kCapacity) {
            broken_ = true;
            return false;
        }
        letterBits_[size_] = written >= 'a' && written <= 'z' ? '\x20' : '\0';
        bytes_[size_++] = written;
        rest_.remove_prefix(1);
        return true;
    }

    std::string_view rest_; // the path not written yet
    std::array<char, kCapacity> bytes_{};
    std::array<char, kCapacity> letterBits_{}; // the case bit where bytes_ holds a letter
    std::size_t size_ = 0;
    bool complete_ = false;
    bool broken_ = false; // at a byte not written as itself, or out of room
};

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
    Scanner(std::span<const std::string_view> keyPaths, std::string_view valueName)
        : keyPaths_(keyPaths), wantedName_(Utf8ToUtf16(valueName)) {
        if (keyPaths.size() > kMaxScanKeys) {
            throw std::invalid_argument("too many registry keys for one pass");
        }
        for (std::size_t t = 0; t < keyPaths.size(); ++t) {
            writtenPaths_[t].Reset(keyPaths[t]);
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

    std::span<const std::string_view> keyPaths_;
    std::array<WrittenPath, kMaxScanKeys> writtenPaths_;
    std::u16string nameUnits_; // of the key line being read, reused from line to line
    std::u16string wantedName_;
    PerKey<bool>* found_ = nullptr; // keysFound of the scan being run
};

} // namespace

RegistryScan ScanRegistryText(std::string_view fileText, std::span<const std::string_view> keyPaths,
                              std::string_view valueName) {
    LineReader lines(fileText);
    return Scanner(keyPaths, valueName).Run(lines);
}

RegistryScan ScanRegistry(const ByteSource& file, std::span<const std::string_view> keyPaths,
                          std::string_view valueName) {
    LineReader lines(file);
    return Scanner(keyPaths, valueName).Run(lines);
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
