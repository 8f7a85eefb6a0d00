// Heroic: each game's settings in $XDG_CONFIG_HOME/heroic/GamesConfig/<app name>.json (the Flatpak under
// ~/.var/app/com.heroicgameslauncher.hgl/config/heroic) name its winePrefix, under which Proton keeps pfx/;
// by default the prefixes are ~/Games/Heroic/Prefixes/<game>. Its records of games: gog_store/installed.json
// (each GOG install's install_path) and sideload_apps/library.json (each added game's install.executable).
#include "launcher_search.h"

#include <nlohmann/json.hpp>

namespace game_search::launchers {

namespace {

// Works in two steps: FindPrefixes offers each configured prefix to the collector and remembers
// its app name, then AddRecords reads the lists of games and looks their prefixes up by that name.
// Run the other way round, each record would carry an empty prefix.
class HeroicSearch : public LauncherSearch {
public:
    HeroicSearch(const platform::SearchEnvironment& env, platform::PlaceWatch* watch)
        : LauncherSearch(env, watch), heroics_{ConfigHome(env) + "/heroic",
                                               env.home +
                                                   "/.var/app/com.heroicgameslauncher.hgl/config/heroic"} {}
    void FindPrefixes(PrefixCollector& found) override;
    void AddRecords(std::vector<LauncherRecord>& records) override;

private:
    std::vector<std::string> heroics_;                              // native, then the Flatpak's
    // Filled by FindPrefixes with the prefixes for which Offer returned true; one app name can
    // appear twice, once from each config folder.
    std::vector<std::pair<std::string, std::string>> gamePrefixes_; // app name, the game's prefix
};

// gog_store/installed.json: each install_path, with the game's appName.
std::vector<RecordedGame> HeroicGogInstalls(std::string_view json);

// sideload_apps/library.json: the folder of each game's install.executable, with its app_name.
std::vector<RecordedGame> HeroicAddedGames(std::string_view json);

constexpr RecordReader kReaders[] = {{"installed.json", HeroicGogInstalls},
                                     {"library.json", HeroicAddedGames}};

// A value that is missing, or is not a string, reads as "", so callers test one case only.
std::string StringAt(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// The array under `key` of a JSON document's top-level object, or an empty array.
nlohmann::json ArrayAt(std::string_view json, const char* key) {
    // With exceptions off, broken JSON comes back as a discarded value, which is no object, so it
    // ends in the empty array below instead of throwing.
    nlohmann::json document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (!document.is_object()) {
        return nlohmann::json::array();
    }
    const auto array = document.find(key);
    return array != document.end() && array->is_array() ? std::move(*array) : nlohmann::json::array();
}

} // namespace

// The 1 has these records asked before those of a launcher with a higher number, such as Bottles
// with 3.
extern const Launcher kHeroic{"Heroic", StartOf<HeroicSearch>, RecordsAsked{1, kReaders}};

void HeroicSearch::FindPrefixes(PrefixCollector& found) {
    for (const std::string& heroic : heroics_) {
        const std::string games = heroic + "/GamesConfig";
        for (const std::string& name : FolderEntries(Watch(), games)) {
            // A full collector ends the whole search, the default folder below included; the
            // prefixes remembered so far stay for AddRecords.
            if (found.Full()) {
                return;
            }
            if (!HasSuffix(name, ".json")) {
                continue;
            }
            const std::optional<std::string> text = ReadConfigFile(Watch(), Join(games, name));
            if (!text) {
                continue;
            }
            const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
            if (!document.is_object()) {
                continue;
            }
            for (const auto& [appName, settings] : document.items()) {
                // Top-level members that are no objects, a plain number or string say, give end()
                // here and are skipped without giving up the file.
                const auto prefix = settings.is_object() ? settings.find("winePrefix") : settings.end();
                if (prefix == settings.end() || !prefix->is_string()) {
                    continue;
                }
                std::string folder = ExpandHome(prefix->get<std::string>(), Env().home);
                const auto version = settings.find("wineVersion");
                if (version != settings.end() && version->is_object()) {
                    const auto type = version->find("type");
                    // Proton keeps the prefix one level down: a winePrefix of /g/UT becomes
                    // /g/UT/pfx. An empty folder is left empty, as it would otherwise turn into
                    // /pfx at the root of the file system.
                    if (type != version->end() && type->is_string() && type->get<std::string>() == "proton" &&
                        !folder.empty()) {
                        folder += "/pfx";
                    }
                }
                if (found.Offer(folder, kHeroic)) {
                    gamePrefixes_.emplace_back(appName, folder);
                }
            }
        }
    }
    const std::string prefixes = Env().home + "/Games/Heroic/Prefixes";
    for (const std::string& name : FolderEntries(Watch(), prefixes)) {
        if (found.Full()) {
            return;
        }
        // Nothing is remembered here, as the folder's name is not matched with an app name: a game
        // whose prefix is found only this way gets a record with an empty prefix.
        found.OfferOrPfx(Join(prefixes, name), kHeroic);
    }
}

void HeroicSearch::AddRecords(std::vector<LauncherRecord>& records) {
    // The first match wins, so the native settings go before the Flatpak's for the same app name.
    const auto prefixOf = [this](const std::string& appName) {
        for (const auto& [name, prefix] : gamePrefixes_) {
            if (name == appName) {
                return prefix;
            }
        }
        return std::string();
    };
    // GOG installs from both config folders come first, then the added games from both.
    for (const bool added : {false, true}) {
        for (const std::string& heroic : heroics_) {
            const std::optional<std::string> text = ReadConfigFile(
                Watch(), heroic + (added ? "/sideload_apps/library.json" : "/gog_store/installed.json"));
            if (!text) {
                continue;
            }
            for (RecordedGame& game : added ? HeroicAddedGames(*text) : HeroicGogInstalls(*text)) {
                // install_path is the game's root, so /g/UT is recorded as /g/UT/System; an added
                // game's folder is already the one holding its executable and is taken unchanged.
                records.push_back({&kHeroic, added ? RecordForm::AddedGame : RecordForm::GogInstall, "",
                                   added ? game.folder : game.folder + "/System", prefixOf(game.name)});
            }
        }
    }
}

namespace {

std::vector<RecordedGame> HeroicGogInstalls(std::string_view json) {
    std::vector<RecordedGame> games;
    for (const nlohmann::json& entry : ArrayAt(json, "installed")) {
        if (std::string folder = CleanAbsolute(StringAt(entry, "install_path")); !folder.empty()) {
            games.push_back({StringAt(entry, "appName"), std::move(folder)});
        }
    }
    return games;
}

std::vector<RecordedGame> HeroicAddedGames(std::string_view json) {
    std::vector<RecordedGame> games;
    for (const nlohmann::json& entry : ArrayAt(json, "games")) {
        // An entry without install is skipped; an install that is no object gets past this check
        // and reads as an empty executable.
        const auto install = entry.is_object() ? entry.find("install") : entry.end();
        if (install == entry.end()) {
            continue;
        }
        if (std::string folder = FolderOf(StringAt(*install, "executable")); !folder.empty()) {
            games.push_back({StringAt(entry, "app_name"), std::move(folder)});
        }
    }
    return games;
}

} // namespace

} // namespace game_search::launchers
