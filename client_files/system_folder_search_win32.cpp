// Where the game may be on Windows when the computer's registry key does not name it.
#include "client_files/catalogue.h"
#include "platform/files.h"
#include "platform/steam_files.h"
#include "platform/windows_places.h"
#include "system_folder_search.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace client_files::detail {

namespace {

using platform::RegistryHive;
using platform::RegistryViews;

constexpr std::size_t kMaxLibraryListBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxLibraries = 64;

// Each source fills in the origin and says whether its place holds the game.
using Source = bool (*)(SystemFolderOrigin& origin);

// A registry value naming the game's folder, when that folder's System holds the game.
bool TakeRegistryFolder(SystemFolderOrigin& origin, SystemFolderSource source,
                        const std::optional<std::string>& folder) {
    if (!folder) {
        return false;
    }
    std::string system = ClientFilePath(*folder, "System");
    if (!HoldsGame(system)) {
        return false;
    }
    origin.source = source;
    origin.systemPath = std::move(system);
    return true;
}

bool FromThisUsersRegistry(SystemFolderOrigin& origin) {
    return TakeRegistryFolder(origin, SystemFolderSource::RegistryThisUser,
                              platform::ReadRegistryString(RegistryHive::CurrentUser,
                                                           RegistryViews::Both32First, kInstallKey,
                                                           "Folder"));
}

bool FromGog(SystemFolderOrigin& origin) {
    return TakeRegistryFolder(
        origin, SystemFolderSource::Gog,
        platform::ReadRegistryString(RegistryHive::LocalMachine, RegistryViews::Only32, kGogKey, "path"));
}

// Steam keeps its own folder with forward slashes; the paths shown and built here use backslashes.
std::string SteamFolder() {
    std::optional<std::string> folder = platform::ReadRegistryString(
        RegistryHive::CurrentUser, RegistryViews::Both32First, "Software\\Valve\\Steam", "SteamPath");
    if (!folder) {
        folder = platform::ReadRegistryString(RegistryHive::LocalMachine, RegistryViews::Only32,
                                              "Software\\Valve\\Steam", "InstallPath");
    }
    if (!folder) {
        return {};
    }
    std::replace(folder->begin(), folder->end(), '/', '\\');
    while (folder->size() > 3 && folder->back() == '\\') {
        folder->pop_back();
    }
    return *folder;
}

bool FromSteamLibraries(SystemFolderOrigin& origin) {
    const std::string steam = SteamFolder();
    if (steam.empty()) {
        return false;
    }
    // Steam's own folder is a library, whether or not its list says so.
    std::vector<std::string> libraries{steam};
    const std::optional<std::string> list = platform::ReadSmallFile(
        ClientFilePath(ClientFilePath(steam, "steamapps"), "libraryfolders.vdf"), kMaxLibraryListBytes);
    if (list) {
        for (const std::string& library : platform::steam::LibraryFolderPaths(*list)) {
            if (libraries.size() == kMaxLibraries) {
                break;
            }
            const auto same = [&](const std::string& known) {
                return platform::CompareTextIgnoreCase(known, library) == 0;
            };
            if (!library.empty() && std::none_of(libraries.begin(), libraries.end(), same)) {
                libraries.push_back(library);
            }
        }
    }
    return FindInSteamLibraries(libraries, origin);
}

// A copied game started from its own folders: the program in System, or beside it in the game's folder.
bool FromProgramFolder(SystemFolderOrigin& origin) {
    const std::string folder = platform::ProgramFolder();
    if (folder.empty()) {
        return false;
    }
    origin.folders.push_back(folder);
    for (std::string system : {folder, ClientFilePath(folder, "System")}) {
        if (HoldsGame(system)) {
            origin.source = SystemFolderSource::ProgramFolder;
            origin.systemPath = std::move(system);
            return true;
        }
    }
    return false;
}

// A game unpacked or restored by hand where its installer would have put it, without the installer's keys.
bool FromDefaultFolders(SystemFolderOrigin& origin) {
    const std::string drive = platform::EnvironmentFolder("SystemDrive");
    std::string programFiles = platform::EnvironmentFolder("ProgramFiles(x86)");
    // A 32-bit Windows has one Program Files, which GOG Galaxy uses.
    if (programFiles.empty()) {
        programFiles = platform::EnvironmentFolder("ProgramFiles");
    }
    for (const auto& [base, folder] : {std::pair{drive, kCommunityFolder}, std::pair{drive, kGogFolder},
                                       std::pair{programFiles, kGalaxyFolder}}) {
        if (base.empty()) {
            continue;
        }
        std::string game = ClientFilePath(base, folder);
        origin.defaultFolders.push_back(game);
        std::string system = ClientFilePath(game, "System");
        if (HoldsGame(system)) {
            origin.source = SystemFolderSource::DefaultFolder;
            origin.systemPath = std::move(system);
            return true;
        }
    }
    return false;
}

constexpr Source kSources[] = {FromThisUsersRegistry, FromGog, FromSteamLibraries, FromProgramFolder,
                               FromDefaultFolders};

} // namespace

// Windows answers each registry lookup itself.
void PrepareSearch() {}

std::string FindSystemFolderBeyondRegistry() {
    SystemFolderOrigin origin;
    for (const Source source : kSources) {
        if (source(origin)) {
            break;
        }
    }
    std::string path = origin.systemPath;
    RememberOrigin(std::move(origin));
    return path;
}

void RememberRegistryFind(const std::string& systemPath) {
    SystemFolderOrigin origin;
    origin.source = SystemFolderSource::RegistryThisComputer;
    origin.systemPath = systemPath;
    RememberOrigin(std::move(origin));
}

} // namespace client_files::detail

namespace client_files {

SystemFolderOrigin LastSystemFolderOrigin() {
    SystemFolderOrigin origin = detail::RememberedOrigin();
    origin.hostFolder = origin.systemPath;
    return origin;
}

} // namespace client_files
