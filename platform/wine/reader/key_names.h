#pragma once

#include "ascii_case.h"
#include "line_reader.h"
#include "string_escapes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

// How the scan tells which key a key line names: the paths asked for and the names in key lines, compared
// one unit at a time and only as far as they agree. Apart from the scan itself, which uses nothing else.
namespace platform::wine::key_names {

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
inline constexpr auto kWrittenByte = [] {
    std::array<char, 256> bytes{};
    for (int c = 0x20; c <= 0x7e; ++c) {
        bytes[static_cast<std::size_t>(c)] = c == '[' || c == ']' ? '\0' : AsciiLower(static_cast<char>(c));
    }
    return bytes;
}();

inline char WrittenByte(char c) {
    return kWrittenByte[static_cast<unsigned char>(c)];
}

enum class Comparison { Same, Different, Unknown };

inline bool DecodesAsItself(char c) {
    return c != '\\' && c != ']' && c != '\0' && static_cast<unsigned char>(c) < 0x80;
}

// Whether a byte of a key name, where it parts from another name, tells them apart: it stands for itself
// or ends the name.
inline bool EndsName(char c) {
    return c != '\\' && static_cast<unsigned char>(c) - 1U < 0x7fU;
}

// Whether the name of a key line, as written from after its '[' to the line's end (no NUL in it), is closed
// by a ']' that no backslash escapes. Whatever else a name holds, an escape takes no ']' but a backslash's
// next byte, so a ']' after an even run of backslashes closes it or follows a ']' that does. From the end:
// Wine writes only the time after it.
inline bool ClosesKeyName(std::string_view raw) {
    constexpr std::size_t kTimeLength = 11; // " 1740266400"
    const char* close = raw.size() > kTimeLength ? raw.data() + raw.size() - 1 - kTimeLength : nullptr;
    if (close == nullptr || *close != ']') {
        close = static_cast<const char*>(memrchr(raw.data(), ']', raw.size()));
    }
    if (close == nullptr) {
        return false;
    }
    std::size_t backslashes = 0;
    while (close - backslashes > raw.data() && close[-1 - static_cast<std::ptrdiff_t>(backslashes)] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 == 0;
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
        quickReady_ = false;
    }

    // Whether the raw bytes of a key line after its '[' (at least to the line's end) show at once what
    // Compare would find: that they part from the path, within its first 16 written bytes, at a byte that
    // stands for itself. Two words compared: most key lines part from every path asked for that early.
    bool QuicklyDifferent(std::string_view raw) {
        if (!quickReady_) {
            PrepareQuickLook();
        }
        if (raw.size() < kQuickBytes) {
            return false;
        }
        std::uint64_t words[2] = {};
        std::memcpy(words, raw.data(), kQuickBytes);
        const std::uint64_t low = (words[0] | quickLetters_[0]) ^ quickBytes_[0];
        const std::uint64_t high = (words[1] | quickLetters_[1]) ^ quickBytes_[1];
        if ((low | high) == 0) {
            return false;
        }
        const auto i =
            static_cast<std::size_t>(low != 0 ? __builtin_ctzll(low) / 8 : 8 + __builtin_ctzll(high) / 8);
        const char c = raw[i];
        switch (quickParting_[i]) {
        case Parting::ByByte:
            return EndsName(c);
        case Parting::AtPathEnd:
            return EndsName(c) && c != ']';
        case Parting::Unknown:
            break;
        }
        return false;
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
    static constexpr std::size_t kQuickBytes = 16;

    // What a key line's first byte that differs from the path's tells, by where it stands.
    enum class Parting : unsigned char {
        Unknown,  // inside a separator, or beyond what is written
        ByByte,   // another key when the byte stands for itself or ends the name
        AtPathEnd // the same, but for the ']' that ends the name here: that is the path itself
    };

    // Writes the path's first 16 bytes, or as many as it has, as the two words QuicklyDifferent compares
    // with (the case bit set where a letter stands, zero bytes past the written ones), and what a first
    // difference at each place tells, as Compare reads it.
    void PrepareQuickLook() {
        while (size_ < kQuickBytes && Extend()) {
        }
        const std::size_t written = std::min(size_, kQuickBytes);
        std::array<char, kQuickBytes> bytes{};
        std::array<char, kQuickBytes> letters{};
        std::copy_n(bytes_.begin(), written, bytes.begin());
        std::copy_n(letterBits_.begin(), written, letters.begin());
        std::memcpy(quickBytes_, bytes.data(), kQuickBytes);
        std::memcpy(quickLetters_, letters.data(), kQuickBytes);
        for (std::size_t i = 0; i < kQuickBytes; ++i) {
            const bool insideSeparator =
                i > 0 && i <= written && bytes_[i - 1] == '\\' && (i < 2 || bytes_[i - 2] != '\\');
            if (insideSeparator || i > written || (i == written && !complete_)) {
                quickParting_[i] = Parting::Unknown;
            } else {
                quickParting_[i] = i == written ? Parting::AtPathEnd : Parting::ByByte;
            }
        }
        quickReady_ = true;
    }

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
    std::uint64_t quickBytes_[2] = {};
    std::uint64_t quickLetters_[2] = {};
    std::array<Parting, kQuickBytes> quickParting_{};
    bool quickReady_ = false;
};

} // namespace platform::wine::key_names
