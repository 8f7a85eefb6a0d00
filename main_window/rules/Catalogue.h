#pragma once

#include <optional>
#include <string_view>

namespace main_window {

// A compiled gettext catalogue (msgfmt's .mo, little-endian) read in place: the bytes must outlive it.
// Contexts and plural forms are not supported; the window has neither.
class TCatalogue {
public:
    TCatalogue() = default;
    // Bytes that are no catalogue, or whose tables point outside them, make an empty one.
    explicit TCatalogue(std::string_view bytes);

    // The translation of `source`; nothing where the catalogue has none or an empty one.
    std::optional<std::string_view> Find(std::string_view source) const;
    std::size_t Count() const { return count_; }

private:
    std::optional<std::string_view> Entry(std::size_t table, std::size_t index) const;

    std::string_view bytes_;
    std::size_t count_ = 0;
    std::size_t sources_ = 0;
    std::size_t translations_ = 0;
};

} // namespace main_window
