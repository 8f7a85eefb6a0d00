#pragma once

#include "wine_registry_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// A registry file as Wine splits it into lines, and a cursor over one line. All inline: splitting lines is
// the scan's inner loop.
namespace platform::wine {

// Where the last '\n' among the first `count` bytes of `text` is; npos when there is none. memrchr: rfind
// steps back one byte at a time.
inline std::size_t LastNewline(std::string_view text, std::size_t count) {
    const void* found = count == 0 ? nullptr : memrchr(text.data(), '\n', std::min(count, text.size()));
    return found == nullptr ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// As isspace() in the C locale.
inline bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A position in one line. Past the end it reads '\0', so a NUL byte ends a line just as it ends Wine's
// C string.
class Cursor {
public:
    Cursor() = default;
    Cursor(const char* begin, const char* end) : pos_(begin), end_(end) {}

    // The one-byte forms are the inner loops' steps: they compare pointers instead of working out a length,
    // which keeps them small enough to inline even where sanitizers check every pointer sum.
    char Peek() const { return pos_ != end_ ? *pos_ : '\0'; }
    char Peek(std::size_t ahead) const {
        return ahead < static_cast<std::size_t>(end_ - pos_) ? pos_[ahead] : '\0';
    }
    bool AtEnd() const { return Peek() == '\0'; }
    void Skip() {
        if (pos_ != end_) {
            ++pos_;
        }
    }
    void Skip(std::size_t count) { pos_ += std::min(count, static_cast<std::size_t>(end_ - pos_)); }
    void SkipSpaces() {
        while (IsSpace(Peek())) {
            ++pos_;
        }
    }
    bool Consume(char c) {
        if (c == '\0' || Peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    // Takes `text` (which holds no NUL) when the line goes on with it.
    bool Consume(std::string_view text) {
        const std::string_view rest = Bytes();
        if (rest.size() < text.size()) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (rest[i] != text[i]) {
                return false;
            }
        }
        pos_ += text.size();
        return true;
    }
    // The rest of the line, up to a NUL byte.
    std::string_view Rest() const {
        const std::string_view rest = Bytes();
        return rest.substr(0, rest.find('\0'));
    }
    // The rest of the line as it stands, NUL bytes included.
    std::string_view Bytes() const { return {pos_, static_cast<std::size_t>(end_ - pos_)}; }

private:
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
};

// Splits a file into lines as Wine reads them: without "\n" and a "\r" right before it. A line stays
// valid until the next one is asked for.
class LineReader {
public:
    explicit LineReader(std::string_view text) : window_(text) {}
    explicit LineReader(const ByteSource& source) : source_(&source), buffer_(kFirstRead) {}

    bool Next(Cursor& line) {
        std::size_t searched = 0;
        for (;;) {
            const auto* newline = searched < window_.size()
                                      ? static_cast<const char*>(std::memchr(window_.data() + searched, '\n',
                                                                             window_.size() - searched))
                                      : nullptr;
            if (newline != nullptr) {
                const char* lineEnd = newline;
                if (lineEnd != window_.data() && lineEnd[-1] == '\r') {
                    --lineEnd;
                }
                line = Cursor(window_.data(), lineEnd);
                window_.remove_prefix(static_cast<std::size_t>(newline - window_.data()) + 1);
                return true;
            }
            searched = window_.size();
            if (!Refill()) {
                if (window_.empty()) {
                    return false;
                }
                line = Cursor(window_.data(), window_.data() + window_.size());
                window_ = {};
                return true;
            }
        }
    }

    // The bytes read but not handed out yet; they start at the start of a line.
    std::string_view Unread() const { return window_; }
    // Passes over the first `count` unread bytes (whole lines).
    void Drop(std::size_t count) { window_.remove_prefix(count); }
    // Reads more of the file after the unread bytes; false at its end.
    bool ReadMore() { return Refill(); }
    // Whether the unread bytes run to the end of the file, as when the text is held whole.
    bool HoldsAll() const { return source_ == nullptr; }

private:
    // A small file costs a small buffer; reads double while the file fills them, up to a size small enough
    // to stay in the cache while it is reused for every read, as grep does.
    static constexpr std::size_t kFirstRead = 512;
    static constexpr std::size_t kReadSize = std::size_t{64} * 1024;

    // Appends what the source hands out next to the unread bytes; false once the source has nothing more.
    // The unread bytes move to the front only when less than half the buffer is free behind them, so a
    // source that hands out a few bytes at a time does not move a long line again and again.
    bool Refill() {
        if (source_ == nullptr || ended_) {
            return false;
        }
        std::size_t start = window_.empty() ? 0 : static_cast<std::size_t>(window_.data() - buffer_.data());
        const std::size_t unread = window_.size();
        if (buffer_.size() - start - unread < buffer_.size() / 2) {
            if (unread > 0) {
                std::memmove(buffer_.data(), buffer_.data() + start, unread);
            }
            start = 0;
            // A line longer than half the buffer must still fit, and a large file is read in large pieces.
            if (unread > buffer_.size() / 2 || (filledLastRead_ && buffer_.size() < kReadSize)) {
                buffer_.resize(buffer_.size() * 2);
            }
        }
        const std::span<char> space = std::span<char>(buffer_).subspan(start + unread);
        const std::size_t count = (*source_)(space);
        filledLastRead_ = count == space.size();
        ended_ = count == 0;
        window_ = std::string_view(buffer_.data() + start, unread + count);
        return !ended_;
    }

    std::string_view window_; // read, not yet handed out
    const ByteSource* source_ = nullptr;
    std::vector<char> buffer_;
    bool filledLastRead_ = false;
    bool ended_ = false;
};

} // namespace platform::wine
