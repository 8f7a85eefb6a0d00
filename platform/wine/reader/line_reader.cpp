/*
 * Tops up the line buffer from the source: unread bytes move to the front, new ones land right
 * behind them, and a full buffer doubles first so a long line still fits.
 */
#include "line_reader.h"

#include <span>

namespace platform::wine {

bool LineReader::Refill() {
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

} // namespace platform::wine
