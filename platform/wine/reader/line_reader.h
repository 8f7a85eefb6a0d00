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

    char Peek(std::size_t ahead = 0) const {
        return ahead < static_cast<std::size_t>(end_ - pos_) ? pos_[ahead] : '\0';
    }
    bool AtEnd() const { return Peek() == '\0'; }
    void Skip(std::size_t count = 1) { pos_ += std::min(count, static_cast<std::size_t>(end_ - pos_)); }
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
    explicit LineReader(const ByteSource& source) : source_(&source), buffer_(kReadSize) {}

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

private:
    // Small enough to stay in the cache while it is reused for every read, as grep does.
    static constexpr std::size_t kReadSize = std::size_t{64} * 1024;

    // Keeps the unread bytes, at the front of the buffer (grown when they fill it), and appends what the
    // source hands out next; false once the source has nothing more.
    bool Refill() {
        if (source_ == nullptr || ended_) {
            return false;
        }
        if (!window_.empty()) {
            std::memmove(buffer_.data(), window_.data(), window_.size());
        }
        if (window_.size() == buffer_.size()) {
            buffer_.resize(buffer_.size() * 2);
        }
        const std::size_t count = (*source_)(std::span<char>(buffer_).subspan(window_.size()));
        ended_ = count == 0;
        window_ = std::string_view(buffer_.data(), window_.size() + count);
        return !ended_;
    }

    std::string_view window_; // read, not yet handed out
    const ByteSource* source_ = nullptr;
    std::vector<char> buffer_;
    bool ended_ = false;
};

} // namespace platform::wine
