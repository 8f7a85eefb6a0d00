// The name matcher behind FindFiles, against glibc's fnmatch as the reference: '*' any run, '?' any one
// character, ASCII letters ignoring case, and every other character (also '[' and '\') plain.
#include "fuzz_check.h"
#include "wildcard.h"

#include <cstddef>
#include <cstdint>
#include <fnmatch.h>
#include <string>
#include <string_view>

using fuzz::Require;

namespace {

// fnmatch knows bracket expressions and escapes; "[[]" matches a plain "[" and FNM_NOESCAPE keeps "\" plain.
std::string AsFnmatchPattern(std::string_view pattern) {
    std::string out;
    for (const char c : pattern) {
        if (c == '[') {
            out += "[[]";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte splits the rest into pattern and name. Names never hold NUL, and the reference stops
    // there. Patterns stay short: fnmatch backtracks on every '*' and would time out first.
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = std::min<std::size_t>(data[0] % 24, rest.size());
    const std::string pattern(rest.substr(0, split));
    const std::string name(rest.substr(split));
    if (pattern.find('\0') != std::string::npos || name.find('\0') != std::string::npos ||
        name.size() > 255) {
        return 0;
    }
    const bool matches = platform::wine::MatchesWildcard(name, pattern);
    const bool expected =
        fnmatch(AsFnmatchPattern(pattern).c_str(), name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
    Require(matches == expected, "the match agrees with fnmatch");
    return 0;
}
