// The launchers' records on any bytes. The input is a home in tagged sections (fuzz_home.h), laid out in a
// temporary folder, and every launcher of the table searches it, records included, so that a launcher added
// to the table is fuzzed without a seed of its own. Every section's bytes also go through each launcher's
// record reader on its own. No crash, no hang, and every folder given back is absolute, with no "." or ".."
// component, no NUL and no trailing slash, so that nothing a record says can lead the search above the
// folder it names.
#include "fuzz_check.h"
#include "fuzz_home.h"
#include "launchers/launcher_search.h"
#include "launchers/lutris.h"
#include "prefix_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

using fuzz::Require;
namespace fs = std::filesystem;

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

void RequireClean(const std::vector<game_search::launchers::RecordedGame>& games) {
    for (const game_search::launchers::RecordedGame& game : games) {
        Require(Clean(game.folder), "a record reader's folders are clean");
    }
}

// One home per process, emptied for each input.
const fs::path& HomeFolder() {
    static const fs::path home = fuzz::FuzzFolder() / "home";
    return home;
}

void EachReaderOnItsOwn(const std::string& path, std::string_view bytes) {
    using namespace game_search::launchers;
    for (const game_search::Launcher* launcher : game_search::Launchers()) {
        for (const game_search::RecordReader& reader : launcher->readers) {
            RequireClean(reader.read(bytes));
        }
    }
    const std::string exe(bytes.substr(0, bytes.find('\n')));
    const std::string folder = LutrisProgramFolder(exe, path, std::string(bytes));
    Require(folder.empty() || Clean(folder), "a Lutris program's folder is clean");
    if (exe.starts_with('/')) {
        // Doubled slashes count as one, as for the system.
        std::string program;
        for (const char c : exe) {
            if (c != '/' || !program.ends_with('/')) {
                program += c;
            }
        }
        Require(folder.empty() || program.starts_with(folder + "/"), "an absolute program keeps its folder");
    }
    for (const LutrisLibraryGame& game : LutrisLibrary((HomeFolder() / path).string())) {
        Require(game.configPath.find('\0') == std::string::npos, "a library's text ends at its NUL");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::HomeSections sections =
        fuzz::SectionsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::LayOut(HomeFolder(), sections);
    for (const auto& [path, bytes] : sections) {
        EachReaderOnItsOwn(path, bytes);
    }

    platform::SearchEnvironment env;
    env.home = HomeFolder().string();
    game_search::detail::PrefixesToSearch prefixes = game_search::detail::FindPrefixesToSearch(env, nullptr);
    const auto launchers = game_search::Launchers();
    for (const game_search::launchers::LauncherRecord& record :
         game_search::detail::LauncherRecordsOf(prefixes)) {
        Require(std::find(launchers.begin(), launchers.end(), record.launcher) != launchers.end() &&
                    record.launcher->RecordsGames(),
                "a record comes from a launcher of the table that records games");
        Require(Clean(record.systemFolder), "a record's folder is clean");
        Require(record.prefix.empty() || record.prefix.starts_with('/'), "a record's prefix is absolute");
    }
    return 0;
}
