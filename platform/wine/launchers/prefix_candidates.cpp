/*
 * Searches a user's home for Wine prefixes, meaning folders with a regular system.reg, and notes
 * on the way what the launchers' files say about games. OfProcess gathers the environment, and
 * FindPrefixCandidates passes it with one Collector to a finder per launcher, so the finders share
 * one result, one set of folders already taken and one cap. A prefix belongs to the first finder
 * that offers it, so the order of the calls decides which launcher gets the credit. Input that
 * can't be read or parsed yields an empty value that the next step skips, so one bad file doesn't
 * end the search. NewestFirst is a separate last step that ranks the candidates.
 */
#include "prefix_candidates.h"

#include "../../places/watched.h"
#include "../posix_handles.h"
#include "../small_file.h"
#include "platform/place_watch.h"
#include "platform/steam_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <yaml-cpp/yaml.h>

namespace platform::wine {

namespace {

// Copies the value at once, since the pointer from getenv may stop being valid when the
// environment changes. Unset and empty both come back as "".
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Stops at one character, so "/" stays "/" while "/data//" becomes "/data".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The XDG rule: a value that is unset, empty or not absolute gives way to the default.
std::string XdgFolder(const std::string& value, const std::string& home, std::string_view fallback) {
    return value.starts_with('/') ? WithoutTrailingSlashes(value) : home + std::string(fallback);
}

// A value from a launcher's file as the launcher reads it: "~" and "$HOME" stand for the home. Only an
// absolute result names a folder; anything else gives "".
std::string ExpandHome(std::string value, const std::string& home) {
    // Only a leading "~" that stands alone or comes before a slash is the home; "~bob/x" stays as
    // it is and then fails the test for an absolute path.
    if (value == "~" || value.starts_with("~/")) {
        value = home + value.substr(1);
    }
    // The search resumes after the inserted home, so a home whose own path contains "$HOME" is not
    // expanded again without end. With home "/home/a", "${HOME}/g" becomes "/home/a/g".
    for (const std::string_view name : {"${HOME}", "$HOME"}) {
        for (std::size_t at = value.find(name); at != std::string::npos;
             at = value.find(name, at + home.size())) {
            value.replace(at, name.size(), home);
        }
    }
    // JSON and YAML strings may carry a NUL, at which a system call would cut the path short and
    // so look at a different folder from the one recorded.
    if (!value.starts_with('/') || value.find('\0') != std::string::npos) {
        return {};
    }
    return WithoutTrailingSlashes(std::move(value));
}

// `folder`/`name`, without the temporaries that chained + makes.
std::string Join(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append("/").append(name);
    return path;
}

// Fills `info` only on success. An empty path counts as not found, which lets callers pass on the
// "" that ExpandHome gives for an unusable value.
bool StatOf(const std::string& path, struct stat& info) {
    const std::optional<struct stat> found = path.empty() ? std::nullopt : places::StatOf(path);
    if (found) {
        info = *found;
    }
    return found.has_value();
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return StatOf(path, info) && S_ISDIR(info.st_mode);
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
    return ReadSmallHostFile(path, kMaxConfigBytes);
}

// The names in a folder (without "." and ".."), sorted so that the order does not depend on the file system.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names = places::NamesIn(folder).value_or(std::vector<std::string>());
    if (names.size() > kMaxFolderEntries) {
        names.resize(kMaxFolderEntries);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The name must be longer than the suffix, so a file called just ".yml" is refused and a name that
// passes has something left once its extension is cut off.
bool HasSuffix(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.ends_with(suffix);
}

// Collects the candidates, each prefix folder once.
class Collector {
public:
    // Keeps a reference to `search`, which must outlive the collector; results are written
    // straight into it.
    explicit Collector(PrefixSearch& search) : search_(search) {}

    bool Full() const { return search_.candidates.size() >= kMaxCandidates; }

    // Takes `folder` when it holds a regular system.reg and is not taken yet; true when it holds one.
    bool Offer(const std::string& folder, Launcher launcher, bool otherSteamGame = false) {
        // The answer tells whether the folder is a prefix, not whether it was added: a duplicate,
        // or a prefix met after the cap, still gives true. FindHeroic and OfferEach rely on this
        // to record a game or bottle whose prefix another one already gave.
        struct stat folderInfo {};
        struct stat reg {};
        if (folder.empty() || !StatOf(folder, folderInfo) || !S_ISDIR(folderInfo.st_mode) ||
            !StatOf(folder + "/system.reg", reg) || !S_ISREG(reg.st_mode)) {
            return false;
        }
        // Device and inode identify the folder itself, so two paths to the same folder count once.
        // Full() is tested first, so a folder turned away by the cap is not marked as taken.
        if (!Full() && seen_.emplace(folderInfo.st_dev, folderInfo.st_ino).second) {
            search_.candidates.push_back({folder, launcher, reg.st_mtim, otherSteamGame});
            ++search_.perLauncher[static_cast<std::size_t>(launcher)];
        }
        return true;
    }

    // Every folder of `parent` that is a prefix; `taken` gets each of them.
    void OfferEach(const std::string& parent, Launcher launcher, std::vector<std::string>* taken = nullptr) {
        // Stops at the cap, which also ends the filling of `taken`.
        for (const std::string& name : FolderEntries(parent)) {
            if (Full()) {
                return;
            }
            std::string folder = Join(parent, name);
            if (Offer(folder, launcher) && taken != nullptr) {
                taken->push_back(std::move(folder));
            }
        }
    }

    SeenRecords& Seen() { return search_.seen; }

    // `folder` itself, or else its pfx/ (Proton's layout).
    void OfferOrPfx(const std::string& folder, Launcher launcher) {
        // The pfx folder is tried only when `folder` itself holds no system.reg; a duplicate
        // counts as holding one, so it doesn't lead to a second try.
        if (!Offer(folder, launcher)) {
            Offer(folder + "/pfx", launcher);
        }
    }

private:
    PrefixSearch& search_;
    std::set<std::pair<dev_t, ino_t>> seen_;
};

// A YAML document's top-level map, or an undefined node.
YAML::Node LoadYamlMap(const std::string& path) {
    // A missing file, broken YAML and a document that isn't a map all end as the same undefined
    // node, which ScalarAt turns into "".
    const std::optional<std::string> text = ReadSmallFile(path);
    if (!text) {
        return YAML::Node(YAML::NodeType::Undefined);
    }
    try {
        YAML::Node document = YAML::Load(*text);
        if (document.IsMap()) {
            return document;
        }
    } catch (const YAML::Exception&) {
        // Not YAML: the file is passed over.
    }
    return YAML::Node(YAML::NodeType::Undefined);
}

// A scalar under `key` of a map, or "".
std::string ScalarAt(const YAML::Node& map, const char* key) {
    // yaml-cpp throws when a node for an absent key is asked for its kind, so a game file without
    // a "game" section ends in the catch and gives "". The map is const, so looking up a key
    // doesn't add it.
    try {
        if (!map.IsMap()) {
            return {};
        }
        const YAML::Node node = map[key];
        return node.IsDefined() && node.IsScalar() ? node.Scalar() : std::string();
    } catch (const YAML::Exception&) {
        return {};
    }
}

// Lutris's own rule for a game without a prefix: from the program's folder upwards, the first folder holding
// system.reg, or whose prefix/ or pfx/ holds one.
std::string PrefixAboveProgram(const std::string& exe) {
    // Needs an absolute path. For "/g/x/drive_c/a.exe" with /g/x/system.reg present, it tries
    // "/g/x/drive_c" and its two subfolders, then "/g/x", and returns that; the nearest folder
    // wins. The 64 levels bound the number of stats for a very deep path.
    std::string folder = exe;
    for (int level = 0; level < 64; ++level) {
        const std::size_t slash = folder.rfind('/');
        // The root itself is no prefix; a program there has none.
        if (slash == std::string::npos || slash == 0) {
            return {};
        }
        folder.resize(slash);
        for (const char* sub : {"", "/prefix", "/pfx"}) {
            std::string prefix = folder + sub;
            struct stat reg {};
            if (StatOf(Join(prefix, "system.reg"), reg) && S_ISREG(reg.st_mode)) {
                return prefix;
            }
        }
    }
    return {};
}

void FindLutris(const HomeEnvironment& env, const std::string& data, const std::string& config,
                Collector& found) {
    const std::string flatpak = env.home + "/.var/app/net.lutris.Lutris";
    const std::string library = data + "/lutris/pga.db";
    const std::string flatpakLibrary = flatpak + "/data/lutris/pga.db";
    // Each games folder is paired with the pga.db of its own installation: both native folders
    // share the one under the data folder, and both Flatpak folders share Flatpak's.
    for (const auto& [games, gamesLibrary] :
         {std::pair{data + "/lutris/games", library}, std::pair{config + "/lutris/games", library},
          std::pair{flatpak + "/data/lutris/games", flatpakLibrary},
          std::pair{flatpak + "/config/lutris/games", flatpakLibrary}}) {
        for (const std::string& name : FolderEntries(games)) {
            if (found.Full()) {
                return;
            }
            if (!HasSuffix(name, ".yml") && !HasSuffix(name, ".yaml")) {
                continue;
            }
            const YAML::Node document = LoadYamlMap(Join(games, name));
            // The subscript can throw, so the lambda turns a failure into an undefined node and
            // lets `game` stay const.
            const YAML::Node game = [&] {
                try {
                    return document.IsDefined() ? document["game"] : YAML::Node(YAML::NodeType::Undefined);
                } catch (const YAML::Exception&) {
                    return YAML::Node(YAML::NodeType::Undefined);
                }
            }();
            const std::string givenPrefix = ExpandHome(ScalarAt(game, "prefix"), env.home);
            const std::string givenExe = ScalarAt(game, "exe");
            const std::string exe = ExpandHome(givenExe, env.home);
            // The climb from the program is made only when the file gives no usable prefix. A
            // prefix that is given but holds no system.reg is not replaced by a guess.
            const std::string prefix =
                givenPrefix.empty() && !exe.empty() ? PrefixAboveProgram(exe) : givenPrefix;
            found.Offer(prefix, Launcher::Lutris);
            // Recorded whether or not the prefix was accepted, because the game's program can be
            // located without one. A relative exe makes `exe` empty, so the text as given is kept;
            // `prefix` may be the one found above the program.
            if (!givenExe.empty()) {
                // The suffix test above ensures that there is a dot: "game-12.yml" gives
                // "game-12".
                found.Seen().lutrisGames.push_back({name.substr(0, name.rfind('.')),
                                                    ScalarAt(document, "name"), gamesLibrary,
                                                    exe.empty() ? givenExe : exe, prefix});
            }
        }
    }
}

// Steam gives a game from its store an id below 2^31 and a non-Steam shortcut one of 2^31 or above.
bool IsOtherStoreGame(std::string_view appId) {
    // 2^31 is 2147483648, so "2147483647" is a store game and "2147483648" a shortcut.
    constexpr std::uint64_t kFirstShortcutId = std::uint64_t{1} << 31;
    std::uint64_t id = 0;
    // Ten digits are enough for any 32-bit id and can't overflow the 64-bit sum. False covers the
    // game itself, shortcuts and names that are not numbers, so that none of these is ranked
    // behind the others.
    if (appId.empty() || appId.size() > 10 || appId == steam::kGameAppId) {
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

void FindSteam(const HomeEnvironment& env, Collector& found) {
    const std::vector<std::string> libraries = SteamLibraries(env);
    for (const std::string& library : libraries) {
        const std::string compatdata = library + "/steamapps/compatdata";
        // Offered before the folder is listed, so the game's own prefix comes ahead of its
        // neighbours in the found order and under the cap. The loop below meets it again, and the
        // collector drops the repeat.
        found.Offer(Join(Join(compatdata, steam::kGameAppId), "pfx"), Launcher::Steam);
        // Players also add the game as a non-Steam shortcut, which gets a generated id. Steam keeps a prefix
        // for every other game ever started: one holds the game only if the player installed it there.
        for (const std::string& appId : FolderEntries(compatdata)) {
            if (found.Full()) {
                return;
            }
            found.Offer(Join(Join(compatdata, appId), "pfx"), Launcher::Steam, IsOtherStoreGame(appId));
        }
    }
}

void FindHeroic(const HomeEnvironment& env, const std::string& config, Collector& found) {
    for (const std::string& heroic :
         {config + "/heroic", env.home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic"}) {
        const std::string games = heroic + "/GamesConfig";
        for (const std::string& name : FolderEntries(games)) {
            if (found.Full()) {
                return;
            }
            if (!HasSuffix(name, ".json")) {
                continue;
            }
            const std::optional<std::string> text = ReadSmallFile(Join(games, name));
            if (!text) {
                continue;
            }
            // With exceptions turned off, malformed text gives a discarded value, which is not an
            // object and so fails the next test.
            const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
            if (!document.is_object()) {
                continue;
            }
            for (const auto& [appName, settings] : document.items()) {
                // A value that is not an object has no settings to search; it gets the end
                // iterator and is skipped, which also guarantees that `settings` is an object for
                // the wineVersion lookup.
                const auto prefix = settings.is_object() ? settings.find("winePrefix") : settings.end();
                if (prefix == settings.end() || !prefix->is_string()) {
                    continue;
                }
                std::string folder = ExpandHome(prefix->get<std::string>(), env.home);
                const auto version = settings.find("wineVersion");
                if (version != settings.end() && version->is_object()) {
                    const auto type = version->find("type");
                    // For a Proton version the setting names the folder around the prefix, so
                    // "/p/game" is offered as "/p/game/pfx". An empty folder stays empty, or it
                    // would turn into the absolute path "/pfx".
                    if (type != version->end() && type->is_string() && type->get<std::string>() == "proton" &&
                        !folder.empty()) {
                        folder += "/pfx";
                    }
                }
                // Several apps may share one prefix: each gets its entry here, while the prefix is
                // a candidate once.
                if (found.Offer(folder, Launcher::Heroic)) {
                    found.Seen().heroicPrefixes.emplace_back(appName, folder);
                }
            }
        }
    }
    // Also looks through Heroic's default folder, for prefixes that no settings file names. Those
    // already taken above keep their earlier place.
    const std::string prefixes = env.home + "/Games/Heroic/Prefixes";
    for (const std::string& name : FolderEntries(prefixes)) {
        if (found.Full()) {
            return;
        }
        found.OfferOrPfx(Join(prefixes, name), Launcher::Heroic);
    }
}

void FindBottles(const HomeEnvironment& env, const std::string& data, Collector& found) {
    for (const std::string& bottles :
         {data + "/bottles", env.home + "/.var/app/com.usebottles.bottles/data/bottles"}) {
        // Bottles keeps each bottle as a folder of its own, so the children are offered, not the
        // parent. The custom folder from data.yml is searched in addition to this one, not in
        // place of it.
        found.OfferEach(bottles + "/bottles", Launcher::Bottles, &found.Seen().bottles);
        const std::string custom =
            ExpandHome(ScalarAt(LoadYamlMap(bottles + "/data.yml"), "custom_bottles_path"), env.home);
        if (!custom.empty() && IsFolder(custom)) {
            found.OfferEach(custom, Launcher::Bottles, &found.Seen().bottles);
        }
    }
}

} // namespace

} // namespace platform::wine

namespace platform {

SearchEnvironment SearchEnvironment::OfProcess() {
    using wine::Env;
    using wine::WithoutTrailingSlashes;
    SearchEnvironment env;
    env.home = Env("HOME");
    // Falls back to the user database only when HOME is unset or empty. A relative HOME is kept
    // here and makes the searches return nothing.
    if (env.home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            env.home = entry->pw_dir;
        }
    }
    env.home = WithoutTrailingSlashes(env.home);
    // These are stored raw; whether they are absolute is checked where they are used.
    env.xdgDataHome = Env("XDG_DATA_HOME");
    env.xdgConfigHome = Env("XDG_CONFIG_HOME");
    env.winePrefixes = Env("WINE_PREFIXES");
    env.winePrefix = Env("WINEPREFIX");
    return env;
}

} // namespace platform

namespace platform::wine {

std::string DataHome(const HomeEnvironment& env) {
    return XdgFolder(env.xdgDataHome, env.home, "/.local/share");
}

std::vector<std::string> SteamLibraries(const HomeEnvironment& env) {
    std::vector<std::string> libraries;
    if (!env.home.starts_with('/')) {
        return libraries;
    }
    const std::string data = DataHome(env);
    const std::vector<std::string> roots = {env.home + "/.steam/steam", env.home + "/.steam/root",
                                            data + "/Steam",
                                            env.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                                            env.home + "/snap/steam/common/.local/share/Steam"};
    std::set<std::pair<dev_t, ino_t>> seen;
    // Roots are often links to one another, so libraries are compared by device and inode; the
    // first path that reaches one is the path returned.
    const auto addLibrary = [&](const std::string& library) {
        struct stat info {};
        if (StatOf(library, info) && S_ISDIR(info.st_mode) && seen.emplace(info.st_dev, info.st_ino).second) {
            libraries.push_back(library);
        }
    };
    for (const std::string& root : roots) {
        // The root is a library itself, whether or not its list says so.
        addLibrary(root);
        const std::optional<std::string> list = ReadSmallFile(root + "/steamapps/libraryfolders.vdf");
        if (!list) {
            continue;
        }
        std::size_t listed = 0;
        for (const std::string& path : steam::LibraryFolderPaths(*list)) {
            // Counts listed entries, including those that turn out missing or repeated; the root
            // is not counted. With a limit of 64, the 65th entry ends the loop.
            if (listed++ == kMaxLibrariesPerRoot) {
                break;
            }
            // A library on a drive that is not mounted fails its stat and is passed over.
            addLibrary(ExpandHome(path, env.home));
        }
    }
    return libraries;
}

PrefixSearch FindPrefixCandidates(const HomeEnvironment& env) {
    PrefixSearch search;
    // Without a home every launcher's folder would be relative to wherever the program was started.
    if (!env.home.starts_with('/')) {
        return search;
    }
    const std::string data = XdgFolder(env.xdgDataHome, env.home, "/.local/share");
    const std::string config = XdgFolder(env.xdgConfigHome, env.home, "/.config");
    // Writes into `search` through a reference, so `search` is declared first and returned once
    // the finders are done.
    Collector found(search);
    // The order from here on is the order of the candidates: it settles which launcher keeps a
    // shared prefix, who gets in before the cap, and ties in NewestFirst.
    found.Offer(env.home + "/.wine", Launcher::Wine);
    FindLutris(env, data, config, found);
    FindSteam(env, found);
    FindHeroic(env, config, found);
    FindBottles(env, data, found);
    found.OfferEach(env.home + "/.PlayOnLinux/wineprefix", Launcher::PlayOnLinux);
    found.OfferEach(env.winePrefixes.starts_with('/') ? WithoutTrailingSlashes(env.winePrefixes)
                                                      : data + "/wineprefixes",
                    Launcher::Winetricks);
    return search;
}

std::vector<PrefixCandidate> NewestFirst(std::vector<PrefixCandidate> candidates) {
    // The sort must be stable to keep ties in the order found. A prefix of another Steam game goes
    // last however new it is; among the rest, times of 100 s + 5 ns, 100 s + 3 ns and 99 s + 900
    // ns stay in that order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PrefixCandidate& a, const PrefixCandidate& b) {
                         if (a.otherSteamGame != b.otherSteamGame) {
                             return b.otherSteamGame;
                         }
                         if (a.modified.tv_sec != b.modified.tv_sec) {
                             return a.modified.tv_sec > b.modified.tv_sec;
                         }
                         return a.modified.tv_nsec > b.modified.tv_nsec;
                     });
    return candidates;
}

} // namespace platform::wine
