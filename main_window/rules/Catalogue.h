#pragma once

#include "main_window/rules/PluralRule.h"

#include <optional>
#include <string_view>

namespace main_window {

// A compiled gettext catalogue (msgfmt's .mo, little-endian) read in place: the bytes must outlive it.
// Plural entries are chosen by the header's Plural-Forms; contexts are not supported, the window has none.
class TCatalogue {
public:
    TCatalogue() = default;
    // Bytes that are no catalogue, or whose tables point outside them, make an empty one.
    explicit TCatalogue(std::string_view bytes);

    // The translation of `source` (of a plural entry, its first form, as gettext); nothing where the
    // catalogue has none or an empty one.
    std::optional<std::string_view> Find(std::string_view source) const;
    // The form for `n` of the plural entry whose singular source is `singular`; nothing where the catalogue
    // lacks it, where the entry holds fewer forms than Plural-Forms names or an empty one, or where the
    // Plural-Forms cannot be read or picks no form for `n`.
    std::optional<std::string_view> FindPlural(std::string_view singular, std::uint64_t n) const;
    std::size_t Count() const { return count_; }

private:
    std::optional<std::string_view> Entry(std::size_t table, std::size_t index) const;
    std::optional<std::string_view> Translation(std::string_view source) const;

    std::string_view bytes_;
    std::size_t count_ = 0;
    std::size_t sources_ = 0;
    std::size_t translations_ = 0;
    std::optional<TPluralRule> plural_;
};

} // namespace main_window
