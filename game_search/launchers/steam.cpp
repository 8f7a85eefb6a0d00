// Steam's Proton: one prefix per game in each library's steamapps/compatdata/<app id>/pfx, kept after the
// game is uninstalled. A game from Steam's store has an id below 2^31 (this game's is 13240), a non-Steam
// shortcut one of 2^31 or above. The roots are ~/.steam/steam, ~/.steam/root, $XDG_DATA_HOME/Steam, the
// Flatpak's
// ~/.var/app/com.valvesoftware.Steam/.local/share/Steam and the Snap's
// ~/snap/steam/common/.local/share/Steam; each root's steamapps/libraryfolders.vdf lists the other libraries.
#include "steam.h"

#include "launcher_search.h"
#include "platform/host_files.h"
#include "platform/steam_files.h"

#include <cstdint>
#include <sys/stat.h>

namespace game_search::launchers {

namespace {

class SteamSearch : public LauncherSearch {
public:
    using LauncherSearch::LauncherSearch;
    void FindPrefixes(PrefixCollector& found) override;

private:
};

// A game from Steam's store other than this one: its prefix holds the game only if the player installed it
// there by hand.
bool IsOtherStoreGame(std::string_view appId) {
    constexpr std::uint64_t kFirstShortcutId = std::uint64_t{1} << 31;
    std::uint64_t id = 0;
    if (appId.empty() || appId.size() > 10 || appId == platform::steam::kGameAppId) {
        return false;
    }
    for (const char digit : appId) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        id = id * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    return id < kFirstShortcutId;
}

} // namespace

extern const Launcher kSteam{"Steam", StartOf<SteamSearch>};

void SteamSearch::FindPrefixes(PrefixCollector& found) {
    for (const std::string& library : SteamLibraries(Env(), Watch())) {
        const std::string compatdata = library + "/steamapps/compatdata";
        found.Offer(Join(Join(compatdata, platform::steam::kGameAppId), "pfx"), kSteam);
        // Players also add the game as a non-Steam shortcut, which gets a generated id. Steam keeps a prefix
        // for every other game ever started: one holds the game only if the player installed it there.
        for (const std::string& appId : FolderEntries(Watch(), compatdata)) {
            if (found.Full()) {
                return;
            }
            found.Offer(Join(Join(compatdata, appId), "pfx"), kSteam, IsOtherStoreGame(appId));
        }
    }
}

std::vector<std::string> SteamLibraries(const platform::SearchEnvironment& env, platform::PlaceWatch* watch) {
    std::vector<std::string> libraries;
    if (!env.home.starts_with('/')) {
        return libraries;
    }
    const std::vector<std::string> roots = {env.home + "/.steam/steam", env.home + "/.steam/root",
                                            DataHome(env) + "/Steam",
                                            env.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                                            env.home + "/snap/steam/common/.local/share/Steam"};
    std::set<std::pair<dev_t, ino_t>> seen;
    const auto addLibrary = [&](const std::string& library) {
        const std::optional<struct stat> info = platform::HostStat(watch, library);
        if (info && S_ISDIR(info->st_mode) && seen.emplace(info->st_dev, info->st_ino).second) {
            libraries.push_back(library);
        }
    };
    for (const std::string& root : roots) {
        // The root is a library itself, whether or not its list says so.
        addLibrary(root);
        const std::optional<std::string> list = ReadConfigFile(watch, root + "/steamapps/libraryfolders.vdf");
        if (!list) {
            continue;
        }
        std::size_t listed = 0;
        for (const std::string& path : platform::steam::LibraryFolderPaths(*list)) {
            if (listed++ == kMaxLibrariesPerRoot) {
                break;
            }
            // A library on a drive that is not mounted fails its stat and is passed over.
            addLibrary(ExpandHome(path, env.home));
        }
    }
    return libraries;
}

} // namespace game_search::launchers
