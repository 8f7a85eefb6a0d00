// Where the game may be on Linux: the program's own install, the computer's key in each Wine prefix (newest
// first), the other keys of each prefix, Steam's libraries (Proton runs the game from them as it is), the
// launchers' own records of games that no installer wrote a key for, the native game, and the installers'
// default folders.
#include "game_search/game_search.h"
#include "launchers/steam.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/place_watch.h"
#include "platform/prefix_registry.h"
#include "prefix_search.h"
#include "search_rules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

namespace game_search {

namespace detail {

namespace {

using platform::RegistryHive;
using platform::RegistryRead;

constexpr char kGameIni[] = "UnrealTournament.ini";
constexpr std::size_t kMaxDesktopEntryBytes = std::size_t{64} << 10;

// Every prefix's system.reg is read once, for the computer's key and GOG's together.
constexpr std::array<platform::RegistryValueName, 2> kComputerValues{
    {{kInstallKey, kFolderValue}, {kGogKey, kGogValue}}};
constexpr std::size_t kComputerKey = 0;
constexpr std::size_t kGogEntry = 1;

struct Search {
    const platform::SearchEnvironment& env;
    platform::PlaceWatch* watch; // every file of the search is looked at through it
    PrefixesToSearch prefixes;
    // The prefixes the sources walk now: first the player's own, then other Steam games'.
    std::size_t firstPrefix = 0;
    std::size_t endPrefix = 0;
    GameFolder answer;
    std::vector<std::optional<std::vector<RegistryRead>>> computerValues; // by prefix, once read
    // The first computer key naming a missing folder, with its prefix.
    std::optional<std::pair<std::string, SearchPrefix>> keyedMissing;
};

// Each source fills in the answer and says whether its place holds the game.
using Source = bool (*)(Search& search);

const std::vector<RegistryRead>& ComputerValues(Search& search, std::size_t index) {
    std::optional<std::vector<RegistryRead>>& values = search.computerValues[index];
    if (!values) {
        values = platform::ReadPrefixValues(search.prefixes.prefixes[index].path, RegistryHive::LocalMachine,
                                            kComputerValues, search.watch);
    }
    return *values;
}

void TakeInPrefix(Search& search, SystemFolderSource source, std::string system, const SearchPrefix& prefix) {
    Take(search.answer, source, std::move(system), {prefix.path}, search.watch);
    search.answer.origin.prefix = prefix.path;
    search.answer.origin.launcher = prefix.launcher;
    search.answer.origin.prefixFromWinePrefix = search.prefixes.namedByWinePrefix;
}

void PassOver(Search& search, SystemFolderSource key, const SearchPrefix& prefix, std::string folder) {
    const bool wrongType = folder.empty();
    search.answer.origin.passedOver.push_back({key, prefix.path, std::move(folder), wrongType});
}

// The computer's key of each prefix, newest first: the first that names a folder that exists wins.
bool FromComputerKeys(Search& search) {
    for (std::size_t i = search.firstPrefix; i < search.endPrefix; ++i) {
        const SearchPrefix& prefix = search.prefixes.prefixes[i];
        const RegistryRead& key = ComputerValues(search, i)[kComputerKey];
        if (key.kind == RegistryRead::Kind::WrongType) {
            // The one prefix the player named has no other to fall back on.
            if (search.prefixes.namedByWinePrefix) {
                throw platform::ERegistryException(std::string("Invalid data type for '") + kFolderValue +
                                                   "'");
            }
            PassOver(search, SystemFolderSource::RegistryThisComputer, prefix, {});
            continue;
        }
        if (key.kind != RegistryRead::Kind::String) {
            continue;
        }
        std::string system = SystemPathOf(key.text);
        if (platform::FolderExists({prefix.path}, system, search.watch)) {
            TakeInPrefix(search, SystemFolderSource::RegistryThisComputer, std::move(system), prefix);
            return true;
        }
        // Uninstalling leaves the keys behind: shown only when nothing else holds the game.
        if (!search.keyedMissing) {
            search.keyedMissing.emplace(system, prefix);
        }
        PassOver(search, SystemFolderSource::RegistryThisComputer, prefix, std::move(system));
    }
    return false;
}

// A key that names the game's folder only counts where that folder's System holds the game.
bool TakeKeyedFolder(Search& search, SystemFolderSource key, const RegistryRead& value,
                     const SearchPrefix& prefix) {
    if (value.kind == RegistryRead::Kind::WrongType) {
        PassOver(search, key, prefix, {});
        return false;
    }
    if (value.kind != RegistryRead::Kind::String) {
        return false;
    }
    std::string system = platform::JoinPath(value.text, "System");
    if (HoldsGame({prefix.path}, system, search.watch)) {
        TakeInPrefix(search, key, std::move(system), prefix);
        return true;
    }
    if (!platform::FolderExists({prefix.path}, system, search.watch)) {
        PassOver(search, key, prefix, std::move(system));
    }
    return false;
}

bool FromPrefixRegistries(Search& search) {
    static constexpr std::array<platform::RegistryValueName, 1> kUserValues{{{kInstallKey, kFolderValue}}};
    for (std::size_t i = search.firstPrefix; i < search.endPrefix; ++i) {
        const SearchPrefix& prefix = search.prefixes.prefixes[i];
        const RegistryRead user =
            platform::ReadPrefixValues(prefix.path, RegistryHive::CurrentUser, kUserValues, search.watch)
                .front();
        if (TakeKeyedFolder(search, SystemFolderSource::RegistryThisUser, user, prefix) ||
            TakeKeyedFolder(search, SystemFolderSource::Gog, ComputerValues(search, i)[kGogEntry], prefix)) {
            return true;
        }
    }
    return false;
}

bool FromSteamLibraries(Search& search) {
    if (search.prefixes.namedByWinePrefix) {
        return false;
    }
    return FindInSteamLibraries(launchers::SteamLibraries(search.env, search.watch), search.answer,
                                search.watch);
}

// A launcher's own GOG installs and games added to it by hand leave no key in any prefix; only the launcher
// knows where the game is.
bool FromLauncherRecords(Search& search) {
    for (launchers::LauncherRecord& record : LauncherRecordsOf(search.prefixes)) {
        ++search.answer.origin.launcherRecords;
        // Asked first, so that a record's folder that does not answer is named as itself.
        if (platform::PlaceAnswers(search.watch, record.systemFolder) &&
            HoldsGame({}, record.systemFolder, search.watch)) {
            Take(search.answer, SystemFolderSource::LauncherRecord, std::move(record.systemFolder), {},
                 search.watch);
            search.answer.origin.launcher = record.launcher;
            search.answer.origin.recordForm = record.form;
            search.answer.origin.recordName = std::move(record.name);
            search.answer.origin.prefix = std::move(record.prefix);
            return true;
        }
    }
    return false;
}

// A game unpacked or restored by hand where its installer would have put it, without the installer's keys.
bool FromDefaultFolders(Search& search) {
    for (std::size_t i = search.firstPrefix; i < search.endPrefix; ++i) {
        const SearchPrefix& prefix = search.prefixes.prefixes[i];
        for (const auto& [drive, folder] : {std::pair{"C:", kCommunityFolder}, std::pair{"C:", kGogFolder},
                                            std::pair{"C:\\Program Files (x86)", kGalaxyFolder}}) {
            std::string system = platform::JoinPath(platform::JoinPath(drive, folder), "System");
            if (HoldsGame({prefix.path}, system, search.watch)) {
                TakeInPrefix(search, SystemFolderSource::DefaultFolder, std::move(system), prefix);
                return true;
            }
        }
    }
    return false;
}

// The program an installed menu entry starts: the first absolute word of its Exec line, unquoted.
std::string DesktopEntryProgram(const std::string& entry) {
    std::size_t at = 0;
    bool inEntry = false;
    while (at < entry.size()) {
        std::size_t end = entry.find('\n', at);
        end = end == std::string::npos ? entry.size() : end;
        std::string_view line(entry.data() + at, end - at);
        at = end + 1;
        if (line.starts_with('[')) {
            inEntry = line.starts_with("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.starts_with("Exec=")) {
            continue;
        }
        line.remove_prefix(5);
        if (line.starts_with('"')) {
            const std::size_t close = line.find('"', 1);
            return close == std::string_view::npos ? std::string() : std::string(line.substr(1, close - 1));
        }
        const std::string_view word = line.substr(0, line.find_first_of(" \t\r"));
        return word.starts_with('/') ? std::string(word) : std::string();
    }
    return {};
}

// The folder above the one holding `program`: the game's install folder, whose System64 or System holds the
// binary.
std::string InstallFolderOf(const std::string& program) {
    const std::size_t binary = program.rfind('/');
    const std::size_t install =
        binary == std::string::npos || binary == 0 ? std::string::npos : program.rfind('/', binary - 1);
    return install == std::string::npos || install == 0 ? std::string() : program.substr(0, install);
}

bool TakeNativeFolder(Search& search, std::string system) {
    search.answer.origin.nativeFolders.push_back(system);
    if (!platform::FileExists({}, platform::JoinPath(system, kGameIni), search.watch)) {
        return false;
    }
    Take(search.answer, SystemFolderSource::LinuxGame, std::move(system), {}, search.watch);
    return true;
}

// The native game keeps its settings in ~/.utpg/System, or beside its binary in the install folder.
bool FromLinuxGame(Search& search) {
    const std::string& home = search.env.home;
    if (search.prefixes.namedByWinePrefix || !home.starts_with('/')) {
        return false;
    }
    const std::string dataHome = launchers::DataHome(search.env);
    if (TakeNativeFolder(search, home + "/.utpg/System")) {
        return true;
    }
    std::vector<std::string> installs;
    const std::optional<std::string> entry = platform::ReadSmallFile(
        dataHome + "/applications/OldUnreal-UnrealTournament.desktop", kMaxDesktopEntryBytes, search.watch);
    if (entry) {
        if (std::string install = InstallFolderOf(DesktopEntryProgram(*entry)); !install.empty()) {
            installs.push_back(std::move(install));
        }
    }
    if (std::string fallback = dataHome + "/OldUnreal/UnrealTournament";
        installs.empty() || installs.front() != fallback) {
        installs.push_back(std::move(fallback));
    }
    for (const std::string& install : installs) {
        for (const char* system : {"/System64", "/System"}) {
            if (TakeNativeFolder(search, install + system)) {
                return true;
            }
        }
    }
    return false;
}

constexpr Source kSources[] = {FromComputerKeys,    FromPrefixRegistries, FromSteamLibraries,
                               FromLauncherRecords, FromLinuxGame,        FromDefaultFolders};
// Another Steam game's prefix holds the game only where the player installed it there by hand: each is read
// after every other place, so that those find the game without reading them.
constexpr Source kOtherSteamGamesSources[] = {FromComputerKeys, FromPrefixRegistries, FromDefaultFolders};

template <std::size_t N> bool FromAny(Search& search, const Source (&sources)[N]) {
    return std::any_of(std::begin(sources), std::end(sources), [&](Source source) { return source(search); });
}

// The other installs that the values already read name; finding them costs no further read of a registry.
void NoteOtherInstalls(Search& search) {
    for (std::size_t i = 0; i < search.prefixes.prefixes.size(); ++i) {
        if (!search.computerValues[i]) {
            continue;
        }
        const std::string& prefix = search.prefixes.prefixes[i].path;
        const RegistryRead& key = (*search.computerValues[i])[kComputerKey];
        const RegistryRead& gog = (*search.computerValues[i])[kGogEntry];
        if (key.kind == RegistryRead::Kind::String) {
            NoteOtherInstall(search.answer, SystemFolderSource::RegistryThisComputer, SystemPathOf(key.text),
                             {prefix}, search.watch, prefix);
        }
        if (gog.kind == RegistryRead::Kind::String) {
            NoteOtherInstall(search.answer, SystemFolderSource::Gog, platform::JoinPath(gog.text, "System"),
                             {prefix}, search.watch, prefix);
        }
    }
}

} // namespace

} // namespace detail

GameFolder FindGame(const platform::SearchEnvironment& env, platform::PlaceWatch* watch) {
    using namespace detail;
    // Known after a few looks, before any prefix is looked for, so that nothing can hold it up.
    std::vector<std::string> programFolder;
    if (std::string own = ProgramInstall(programFolder, watch); !own.empty()) {
        GameFolder answer;
        Take(answer, SystemFolderSource::ProgramFolder, std::move(own), {}, watch);
        return answer;
    }
    Search search{env, watch, FindPrefixesToSearch(env, watch), 0, 0, {}, {}, {}};
    search.computerValues.resize(search.prefixes.prefixes.size());
    SystemFolderOrigin& origin = search.answer.origin;
    if (search.prefixes.namedByWinePrefix) {
        origin.winePrefix = search.prefixes.prefixes.front().path;
    }
    origin.prefixesSearched = search.prefixes.searched;

    const std::vector<SearchPrefix>& prefixes = search.prefixes.prefixes;
    const auto otherGames = std::find_if(prefixes.begin(), prefixes.end(),
                                         [](const SearchPrefix& prefix) { return prefix.otherSteamGame; });
    search.endPrefix = static_cast<std::size_t>(otherGames - prefixes.begin());
    bool found = FromAny(search, kSources);
    if (!found && search.endPrefix < prefixes.size()) {
        search.firstPrefix = search.endPrefix;
        search.endPrefix = prefixes.size();
        found = FromAny(search, kOtherSteamGamesSources);
    }
    if (!found && search.keyedMissing) {
        auto [system, prefix] = std::move(*search.keyedMissing);
        TakeInPrefix(search, SystemFolderSource::RegistryThisComputer, std::move(system), prefix);
    }
    if (found) {
        NoteOtherInstalls(search);
    }
    return std::move(search.answer);
}

} // namespace game_search
