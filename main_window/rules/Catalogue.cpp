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
    // The header is the translation of the empty source.
    const auto header = Translation("");
    plural_ = TPluralRule::FromHeader(header ? *header : std::string_view());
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

std::optional<std::string_view> TCatalogue::Translation(std::string_view source) const {
    // msgfmt writes the sources sorted as strcmp orders them, so a plural entry's "singular\0plural" sorts
    // by its singular.
    std::size_t low = 0;
    std::size_t high = count_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        std::string_view candidate = *Entry(sources_, middle);
        candidate = candidate.substr(0, candidate.find('\0'));
        if (candidate == source) {
            return *Entry(translations_, middle);
        }
        if (candidate < source) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> TCatalogue::Find(std::string_view source) const {
    auto translation = Translation(source);
    if (translation) {
        translation = translation->substr(0, translation->find('\0'));
    }
    return translation && !translation->empty() ? translation : std::nullopt;
}

std::optional<std::string_view> TCatalogue::FindPlural(std::string_view singular, std::uint64_t n) const {
    auto forms = Translation(singular);
    const auto wanted = plural_ ? plural_->FormFor(n) : std::nullopt;
    if (!forms || !wanted) {
        return std::nullopt;
    }
    // The forms follow each other, each but the last ended by a NUL.
    std::string_view chosen;
    std::uint64_t index = 0;
    for (std::size_t end = 0; end != std::string_view::npos; ++index) {
        end = forms->find('\0');
        if (index == *wanted) {
            chosen = forms->substr(0, end);
        }
        forms->remove_prefix(end == std::string_view::npos ? forms->size() : end + 1);
    }
    if (index < plural_->Forms() || chosen.empty()) {
        return std::nullopt;
    }
    return chosen;
}

} // namespace main_window
