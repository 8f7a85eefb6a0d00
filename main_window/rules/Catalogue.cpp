#include "main_window/rules/Catalogue.h"

#include <cstdint>

namespace main_window {

namespace {

constexpr std::uint32_t kMagic = 0x950412deU;

std::optional<std::uint32_t> Word(std::string_view bytes, std::size_t at) {
    if (at > bytes.size() || bytes.size() - at < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

} // namespace

TCatalogue::TCatalogue(std::string_view bytes) {
    const auto magic = Word(bytes, 0);
    const auto count = Word(bytes, 8);
    const auto sources = Word(bytes, 12);
    const auto translations = Word(bytes, 16);
    if (magic != kMagic || !count || !sources || !translations) {
        return;
    }
    bytes_ = bytes;
    sources_ = *sources;
    translations_ = *translations;
    // Every entry checked once here, so that Find trusts the tables.
    for (std::size_t i = 0; i < *count; ++i) {
        if (!Entry(sources_, i) || !Entry(translations_, i)) {
            bytes_ = {};
            return;
        }
    }
    count_ = *count;
}

std::optional<std::string_view> TCatalogue::Entry(std::size_t table, std::size_t index) const {
    const auto length = Word(bytes_, table + index * 8);
    const auto offset = Word(bytes_, table + index * 8 + 4);
    // msgfmt ends every string with a NUL, which a whole catalogue still holds.
    if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset <= *length) {
        return std::nullopt;
    }
    return bytes_.substr(*offset, *length);
}

std::optional<std::string_view> TCatalogue::Find(std::string_view source) const {
    // msgfmt writes the sources sorted by their bytes.
    std::size_t low = 0;
    std::size_t high = count_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string_view candidate = *Entry(sources_, middle);
        if (candidate == source) {
            const std::string_view translation = *Entry(translations_, middle);
            return translation.empty() ? std::nullopt : std::optional(translation);
        }
        if (candidate < source) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

} // namespace main_window
