#pragma once

#include <cstddef>
#include <string_view>

// Case folding for the names this program compares: paths, file names, registry keys and values. Windows
// and Wine fold all of Unicode; ASCII is enough for the names looked up here, so other letters keep their
// case.
namespace platform::wine {

template <typename Char> constexpr Char AsciiLower(Char c) {
    return c >= Char{'A'} && c <= Char{'Z'} ? static_cast<Char>(c - Char{'A'} + Char{'a'}) : c;
}

namespace detail {
template <typename Char>
constexpr bool EqualIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}
} // namespace detail

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return detail::EqualIgnoringAsciiCase(a, b);
}

constexpr bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return detail::EqualIgnoringAsciiCase(a, b);
}

} // namespace platform::wine
