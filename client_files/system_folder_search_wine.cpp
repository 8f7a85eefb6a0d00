// Where the game may be on Linux when no Wine prefix's computer key names it: the other keys of each
// prefix, Steam's libraries (Proton runs the game from them as it is), the launchers' own records of
// games that no installer wrote a key for, the native game, and the installers' default folders.
#include "client_files/catalogue.h"
#include "platform/files.h"
#include "platform/wine_places.h"
#include "system_folder_search.h"

#include <optional>
#include <utility>

namespace client_files::detail {

namespace {

using platform::RegistryHive;

constexpr char kGameIni[] = "UnrealTournament.ini";
constexpr std::size_t kMaxDesktopEntryBytes = std::size_t{64} << 10;

struct Search {
    platform::PrefixesToSearch prefixes;
    SystemFolderOrigin origin;
};

// Each source fills in the origin and says whether its place holds the game.
using Source = bool (*)(Search& search);

// The game's folder as a key of `prefix`'s registry names it, when its System holds the game. The files are
// then reached through that prefix's drives.
bool TakePrefixFolder(Search& search, const platform::SearchPrefix& prefix, SystemFolderSource source,
                      RegistryHive hive, const char* keyPath, const char* valueName) {
    const std::optional<std::string> folder =
        platform::ReadPrefixString(prefix.path, hive, keyPath, valueName);
    if (!folder) {
        return false;
    }
    std::string system = ClientFilePath(*folder, "System");
    platform::MapFilesThrough(prefix);
    if (!HoldsGame(system)) {
        return false;
    }
    search.origin.source = source;
    search.origin.systemPath = std::move(system);
    search.origin.prefix = prefix.path;
    search.origin.launcher = prefix.launcher;
    return true;
}

bool FromPrefixRegistries(Search& search) {
    for (const platform::SearchPrefix& prefix : search.prefixes.prefixes) {
        if (TakePrefixFolder(search, prefix, SystemFolderSource::RegistryThisUser, RegistryHive::CurrentUser,
                             kInstallKey, "Folder") ||
            TakePrefixFolder(search, prefix, SystemFolderSource::Gog, RegistryHive::LocalMachine, kGogKey,
                             "path")) {
            return true;
        }
    }
    return false;
}

bool FromSteamLibraries(Search& search) {
    if (search.prefixes.namedByWinePrefix) {
        return false;
    }
    return FindInSteamLibraries(platform::SteamLibraryFolders(), search.origin);
}

SystemFolderSource SourceOf(platform::RecordKind kind) {
    switch (kind) {
    case platform::RecordKind::HeroicGog:
        return SystemFolderSource::HeroicGog;
    case platform::RecordKind::HeroicAddedGame:
        return SystemFolderSource::HeroicAddedGame;
    case platform::RecordKind::Lutris:
        return SystemFolderSource::Lutris;
    case platform::RecordKind::Bottles:
        break;
    }
    return SystemFolderSource::Bottles;
}

const char* LauncherOf(platform::RecordKind kind) {
    switch (kind) {
    case platform::RecordKind::HeroicGog:
    case platform::RecordKind::HeroicAddedGame:
        return "Heroic";
    case platform::RecordKind::Lutris:
        return "Lutris";
    case platform::RecordKind::Bottles:
        break;
    }
    return "Bottles";
}

// Heroic's GOG downloader, Lutris' newer GOG installs and games added by hand leave no key in any prefix;
// only the launcher knows where the game is.
bool FromLauncherRecords(Search& search) {
    if (search.prefixes.namedByWinePrefix) {
        return false;
    }
    for (platform::LauncherRecord& record : platform::LauncherRecordsLastSearched()) {
        ++search.origin.launcherRecords;
        std::string system = std::move(record.systemFolder);
        if (HoldsGame(system)) {
            search.origin.source = SourceOf(record.kind);
            search.origin.systemPath = std::move(system);
            search.origin.game = std::move(record.name);
            search.origin.prefix = std::move(record.prefix);
            search.origin.launcher = LauncherOf(record.kind);
            return true;
        }
    }
    return false;
}

// A game unpacked or restored by hand where its installer would have put it, without the installer's keys.
bool FromDefaultFolders(Search& search) {
    for (const platform::SearchPrefix& prefix : search.prefixes.prefixes) {
        platform::MapFilesThrough(prefix);
        for (const auto& [drive, folder] : {std::pair{"C:", kCommunityFolder}, std::pair{"C:", kGogFolder},
                                            std::pair{"C:\\Program Files (x86)", kGalaxyFolder}}) {
            std::string system = ClientFilePath(ClientFilePath(drive, folder), "System");
            if (HoldsGame(system)) {
                search.origin.source = SystemFolderSource::DefaultFolder;
                search.origin.systemPath = std::move(system);
                search.origin.prefix = prefix.path;
                search.origin.launcher = prefix.launcher;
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
    search.origin.folders.push_back(system);
    if (!platform::FileExists(ClientFilePath(system, kGameIni))) {
        return false;
    }
    search.origin.source = SystemFolderSource::LinuxGame;
    search.origin.systemPath = std::move(system);
    return true;
}

// The native game keeps its settings in ~/.utpg/System, or beside its binary in the install folder.
bool FromLinuxGame(Search& search) {
    const platform::UserFolders user = platform::UserFoldersOfProcess();
    if (search.prefixes.namedByWinePrefix || user.home.empty()) {
        return false;
    }
    if (TakeNativeFolder(search, user.home + "/.utpg/System")) {
        return true;
    }
    std::vector<std::string> installs;
    const std::optional<std::string> entry = platform::ReadSmallFile(
        user.dataHome + "/applications/OldUnreal-UnrealTournament.desktop", kMaxDesktopEntryBytes);
    if (entry) {
        if (std::string install = InstallFolderOf(DesktopEntryProgram(*entry)); !install.empty()) {
            installs.push_back(std::move(install));
        }
    }
    if (std::string fallback = user.dataHome + "/OldUnreal/UnrealTournament";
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

constexpr Source kSources[] = {FromPrefixRegistries, FromSteamLibraries, FromLauncherRecords, FromLinuxGame,
                               FromDefaultFolders};

// The prefix names and counts behind a computer-key read, for a player to see.
void AddRegistrySearch(SystemFolderOrigin& origin) {
    const platform::RegistryOrigin registry = platform::LastRegistryOrigin();
    if (registry.launcher == "WINEPREFIX") {
        origin.winePrefix = registry.prefix;
    }
    origin.prefixesSearched = registry.searched;
}

} // namespace

// Every prefix's system.reg is read for the computer's key first; the same pass answers GOG's key.
void PrepareSearch() {
    platform::AlsoLookUpInEveryPrefix(RegistryHive::LocalMachine, kGogKey, "path");
}

std::string FindSystemFolderBeyondRegistry() {
    // The prefixes the computer's key was just looked for in, in the same order.
    Search search{platform::PrefixesLastSearched(), {}};
    AddRegistrySearch(search.origin);
    for (const Source source : kSources) {
        if (source(search)) {
            break;
        }
    }
    // Files of a folder that no registry named map as before the search.
    if (search.origin.source != SystemFolderSource::RegistryThisUser &&
        search.origin.source != SystemFolderSource::Gog &&
        search.origin.source != SystemFolderSource::DefaultFolder) {
        platform::ForgetFoundPrefix();
    }
    std::string path = search.origin.systemPath;
    RememberOrigin(std::move(search.origin));
    return path;
}

void RememberRegistryFind(const std::string& systemPath) {
    const platform::RegistryOrigin registry = platform::LastRegistryOrigin();
    SystemFolderOrigin origin;
    origin.source = SystemFolderSource::RegistryThisComputer;
    origin.systemPath = systemPath;
    origin.prefix = registry.prefix;
    origin.launcher = registry.launcher;
    AddRegistrySearch(origin);
    RememberOrigin(std::move(origin));
}

} // namespace client_files::detail

namespace client_files {

SystemFolderOrigin LastSystemFolderOrigin() {
    SystemFolderOrigin origin = detail::RememberedOrigin();
    if (origin.source != SystemFolderSource::None) {
        origin.hostFolder = platform::HostPathOf(origin.systemPath);
    }
    return origin;
}

} // namespace client_files
