#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Valve's KeyValues text, as Steam writes libraryfolders.vdf and its app manifests (appmanifest_<id>.acf):
// quoted or bare strings, nested braces, "//" comments. Debian has no package for it, and Steam needs only
// this much of it. The same files on Windows and Linux, so both programs read them here.
namespace platform::steam {

// The game's id in Steam, as its app manifest and its Proton prefix are named.
inline constexpr std::string_view kGameAppId = "13240";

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

// The "installdir" of an app manifest's "AppState" block: the app's folder name under steamapps/common.
// "" when the text is not well formed or names no folder, and for a name that would lead anywhere else
// (empty, ".", holding "..", a slash, a backslash, a colon or a NUL).
std::string AppInstallDir(std::string_view text);

} // namespace platform::steam
