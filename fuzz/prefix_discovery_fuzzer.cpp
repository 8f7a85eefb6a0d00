// The search for Wine prefixes in a home made of any bytes: the input is a home in tagged sections
// (fuzz_home.h), prefixes and launchers' files alike, laid out in a temporary folder. No crash and no hang;
// every prefix found holds a regular system.reg, is found once and is counted for its launcher; and nothing
// is taken from the process's own home, which holds prefixes of its own that must never be found.
#include "fuzz_check.h"
#include "fuzz_home.h"
#include "prefix_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

using fuzz::Require;
namespace fs = std::filesystem;
using game_search::launchers::PrefixCandidate;

namespace {

const fs::path& HomeFolder() {
    static const fs::path home = fuzz::FuzzFolder() / "home";
    return home;
}

// The process's own home, where a search that looked at the environment would go, with a prefix in each
// place Wine itself keeps them.
const fs::path& DecoyFolder() {
    static const fs::path decoy = fuzz::FuzzFolder() / "decoy";
    return decoy;
}

constexpr std::string_view kDecoyPrefixes =
    "--- .wine/system.reg\nWINE REGISTRY Version 2\n\n"
    "--- .local/share/wineprefixes/x/system.reg\nWINE REGISTRY Version 2\n\n"
    "--- xdg/wineprefixes/x/system.reg\nWINE REGISTRY Version 2\n\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::LayOut(DecoyFolder(), fuzz::SectionsOf(kDecoyPrefixes));
    setenv("HOME", DecoyFolder().c_str(), 1);
    setenv("XDG_DATA_HOME", (DecoyFolder() / "xdg").c_str(), 1);
    unsetenv("WINE_PREFIXES");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::LayOut(HomeFolder(), fuzz::SectionsOf(std::string_view(reinterpret_cast<const char*>(data), size)));

    platform::SearchEnvironment env;
    env.home = HomeFolder().string();
    std::vector<std::unique_ptr<game_search::launchers::LauncherSearch>> searches;
    const std::vector<PrefixCandidate> candidates =
        game_search::detail::FindPrefixCandidates(env, searches, nullptr);

    Require(candidates.size() <= game_search::launchers::kMaxCandidates, "the search stops at its limit");
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const PrefixCandidate& candidate : candidates) {
        const auto launchers = game_search::Launchers();
        Require(std::find(launchers.begin(), launchers.end(), candidate.launcher) != launchers.end(),
                "every prefix found is counted for one launcher of the table");
        struct stat folder {};
        struct stat reg {};
        Require(stat(candidate.path.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode),
                "a prefix is a folder");
        Require(stat((candidate.path + "/system.reg").c_str(), &reg) == 0 && S_ISREG(reg.st_mode),
                "a prefix holds a regular system.reg");
        Require(seen.emplace(folder.st_dev, folder.st_ino).second, "each prefix is found once");
        Require(!candidate.path.starts_with(DecoyFolder().string()),
                "nothing comes from the process's own home");
    }
    Require(game_search::detail::NewestFirst(candidates).size() == candidates.size(),
            "ordering keeps every prefix");
    return 0;
}
