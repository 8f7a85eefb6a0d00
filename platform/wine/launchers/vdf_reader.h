#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Valve's KeyValues text, as Steam writes libraryfolders.vdf: quoted or bare strings, nested braces, "//"
// comments. Debian has no package for it, and Steam needs only this much of it.
namespace platform::wine {

// One entry: a key with either a string value or a block of entries.
struct VdfEntry {
    std::string key;
    std::string value;              // a string entry's value
    std::vector<VdfEntry> children; // a block's entries
    bool isBlock = false;
};

// Entries nest at most this deep; deeper text is refused.
inline constexpr std::size_t kVdfMaxDepth = 32;

// The entries of `text`, or nullopt when it is not well formed: a brace without its partner, a key without
// a value, an unterminated string, nesting deeper than kVdfMaxDepth. In quoted strings \" \\ \n \t are
// escapes; any other backslash stays as it is (Windows paths). Bare "[$CONDITION]" tags are skipped.
std::optional<std::vector<VdfEntry>> ParseVdf(std::string_view text);

// The folders a libraryfolders.vdf lists, in its order: the current format's "N" { "path" "/x" } and the
// old "N" "/x". Keys compare ignoring ASCII case. Empty when the text is not well formed.
std::vector<std::string> LibraryFolderPaths(std::string_view text);

} // namespace platform::wine
