// The launchers' records on any bytes: Heroic's two JSON files, a bottle's YAML, a Lutris game's program with
// its folder and prefix, and a file in place of Lutris' library. No crash, no hang, and every folder given
// back is absolute, with no "." or ".." component, no NUL and no trailing slash, so that nothing a record
// says can lead the search above the folder it names.
#include "fuzz_check.h"
#include "launchers/launcher_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using fuzz::Require;

namespace {

bool Clean(const std::string& folder) {
    if (!folder.starts_with('/') || folder.size() < 2 || folder.ends_with('/') ||
        folder.find('\0') != std::string::npos) {
        return false;
    }
    const std::string marked = folder + "/";
    return marked.find("/./") == std::string::npos && marked.find("/../") == std::string::npos &&
           marked.find("//") == std::string::npos;
}

void RequireClean(const std::vector<platform::wine::RecordedGame>& games, std::string_view reader) {
    for (const platform::wine::RecordedGame& game : games) {
        Require(Clean(game.folder), reader);
    }
}

// Lutris' library is read from a file; one per process, rewritten for each input.
std::string LibraryPath() {
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "korbo-records-XXXXXX").string();
        Require(mkdtemp(folder.data()) != nullptr, "a temporary folder");
        return folder + "/pga.db";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (int i = 0; i < 6; ++i) {
        const std::size_t end = rest.find('\0');
        parts.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    RequireClean(platform::wine::HeroicGogInstalls(parts[0]), "Heroic's install paths are clean");
    RequireClean(platform::wine::HeroicAddedGames(parts[1]), "Heroic's added games' folders are clean");
    std::string bottle;
    RequireClean(platform::wine::BottlePrograms(parts[2], bottle), "a bottle's programs' folders are clean");

    const std::string folder = platform::wine::LutrisProgramFolder(parts[3], parts[4], parts[5]);
    Require(folder.empty() || Clean(folder), "a Lutris program's folder is clean");
    if (parts[3].starts_with('/')) {
        // Doubled slashes count as one, as for the system.
        std::string program;
        for (const char c : parts[3]) {
            if (c != '/' || !program.ends_with('/')) {
                program += c;
            }
        }
        Require(folder.empty() || program.starts_with(folder + "/"), "an absolute program keeps its folder");
    }

    std::ofstream(LibraryPath(), std::ios::binary | std::ios::trunc) << rest;
    for (const platform::wine::LutrisLibraryGame& game : platform::wine::LutrisLibrary(LibraryPath())) {
        Require(game.configPath.find('\0') == std::string::npos, "a library's text ends at its NUL");
    }
    return 0;
}
