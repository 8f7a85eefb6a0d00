#pragma once

#include <string_view>

namespace platform::wine {

// Whether `name` matches the Windows wildcard `pattern`: '*' is any run of characters and '?' any one,
// ASCII letters match ignoring case; unlike fnmatch, '[' and '\' are plain characters.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

} // namespace platform::wine
