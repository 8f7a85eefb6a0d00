#pragma once

#include <span>
#include <string_view>

namespace main_window {

// A catalogue that msgfmt compiled from po/, built into the program by cmake/embed-catalogues.cmake.
struct TEmbeddedCatalogue {
    std::string_view language;
    std::string_view bytes;
};

// In po/LINGUAS's order.
extern const std::span<const TEmbeddedCatalogue> kEmbeddedCatalogues;

} // namespace main_window
