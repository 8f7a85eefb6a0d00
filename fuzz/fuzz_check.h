#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Ends the run when a property does not hold; libFuzzer keeps the input as a crash artifact.
inline void Require(bool holds, std::string_view property) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %.*s\n", static_cast<int>(property.size()), property.data());
        std::abort();
    }
}

} // namespace fuzz
