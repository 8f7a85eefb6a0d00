// The search for Wine prefixes with random bytes as the launchers' files (a Lutris game, Steam's library
// list, a Heroic game, Bottles' data.yml, split at NUL bytes), in a home made once per run that holds a
// prefix in each launcher's usual place. No crash and no hang; every prefix found holds a regular system.reg,
// is found once and is counted for its launcher; and nothing is taken from the process's own home, which
// holds a prefix of its own that must never be found.
#include "fuzz_check.h"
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

// Where each piece of the input goes, relative to the home.
constexpr const char* kConfigFiles[] = {
    ".local/share/lutris/games/unreal-tournament.yml",
    ".local/share/Steam/steamapps/libraryfolders.vdf",
    ".config/heroic/GamesConfig/ut99.json",
    ".local/share/bottles/data.yml",
};

void MakePrefix(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "system.reg") << "WINE REGISTRY Version 2\n\n#arch=win64\n";
}

class Homes {
public:
    Homes() {
        std::string pattern = (fs::temp_directory_path() / "korbo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        base_ = pattern;
        home_ = (base_ / "home").string();
        for (const char* prefix : {"Games/ut", "lib/steamapps/compatdata/13240/pfx", "hp/ut/pfx", "b/UT",
                                   ".local/share/bottles/bottles/UT"}) {
            MakePrefix(fs::path(home_) / prefix);
        }
        for (const char* file : kConfigFiles) {
            fs::create_directories((fs::path(home_) / file).parent_path());
        }
        // The process's own home, where a search that looked at the environment would go.
        decoy_ = (base_ / "decoy").string();
        for (const char* prefix : {".wine", ".local/share/wineprefixes/x", "xdg/wineprefixes/x"}) {
            MakePrefix(fs::path(decoy_) / prefix);
        }
        setenv("HOME", decoy_.c_str(), 1);
        setenv("XDG_DATA_HOME", (decoy_ + "/xdg").c_str(), 1);
        unsetenv("WINE_PREFIXES");
    }
    ~Homes() {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    Homes(const Homes&) = delete;
    Homes& operator=(const Homes&) = delete;

    const std::string& Home() const { return home_; }
    const std::string& Decoy() const { return decoy_; }

private:
    fs::path base_;
    std::string home_;
    std::string decoy_;
};

const Homes* theHomes = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const Homes homes;
    theHomes = &homes;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* file : kConfigFiles) {
        const std::size_t end = rest.find('\0');
        std::ofstream(fs::path(theHomes->Home()) / file, std::ios::binary | std::ios::trunc)
            << rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    platform::SearchEnvironment env;
    env.home = theHomes->Home();
    std::vector<std::unique_ptr<game_search::launchers::LauncherSearch>> searches;
    const std::vector<PrefixCandidate> candidates = game_search::detail::FindPrefixCandidates(env, searches);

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
        Require(!candidate.path.starts_with(theHomes->Decoy()), "nothing comes from the process's own home");
    }
    Require(game_search::detail::NewestFirst(candidates).size() == candidates.size(),
            "ordering keeps every prefix");
    return 0;
}
