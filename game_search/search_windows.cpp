// Where the game may be on Windows: the program's own install, the computer's registry key, the user's,
// GOG's, Steam's libraries and the installers' default folders.
#include "game_search/game_search.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/steam_files.h"
#include "platform/windows_places.h"
#include "search_rules.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace game_search {

namespace detail {

namespace {

using platform::JoinPath;
using platform::RegistryHive;
using platform::RegistryRead;
using platform::RegistryViews;

constexpr std::size_t kMaxLibraryListBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxLibraries = 64;

struct Search {
    const platform::SearchEnvironment& env;
    GameFolder answer;
    std::string keyedMissing; // the System folder the computer's key names, when it is missing
};

// Each source fills in the answer and says whether its place holds the game.
using Source = bool (*)(Search& search);

RegistryRead UserKey() {
    return platform::ReadRegistryValue(RegistryHive::CurrentUser, RegistryViews::Both32First, kInstallKey,
                                       kFolderValue);
}

RegistryRead GogKey() {
    return platform::ReadRegistryValue(RegistryHive::LocalMachine, RegistryViews::Only32, kGogKey, kGogValue);
}

// A copied game started from its own folders: the program in System, or beside it in the game's folder.
bool FromProgramFolder(Search& search) {
    std::string system = ProgramInstall(search.answer.origin.programFolders);
    if (system.empty()) {
        return false;
    }
    Take(search.answer, SystemFolderSource::ProgramFolder, std::move(system), {});
    return true;
}

// The installer's key: a folder that exists is taken even without the game's files, as the player may
// have removed them; a missing one is shown only when no other place holds the game.
bool FromComputerKey(Search& search) {
    std::string system = SystemPathOf(ReadUTFolder());
    if (system.empty()) {
        return false;
    }
    if (platform::FolderExists({}, system)) {
        Take(search.answer, SystemFolderSource::RegistryThisComputer, std::move(system), {});
        return true;
    }
    search.answer.origin.passedOver.push_back({SystemFolderSource::RegistryThisComputer, {}, system, false});
    search.keyedMissing = std::move(system);
    return false;
}

// A registry value naming the game's folder, when that folder's System holds the game.
bool TakeKeyedFolder(Search& search, SystemFolderSource key, const RegistryRead& value) {
    if (value.kind == RegistryRead::Kind::WrongType) {
        search.answer.origin.passedOver.push_back({key, {}, {}, true});
        return false;
    }
    if (value.kind != RegistryRead::Kind::String) {
        return false;
    }
    std::string system = JoinPath(value.text, "System");
    if (HoldsGame({}, system)) {
        Take(search.answer, key, std::move(system), {});
        return true;
    }
    if (!platform::FolderExists({}, system)) {
        search.answer.origin.passedOver.push_back({key, {}, std::move(system), false});
    }
    return false;
}

bool FromThisUsersRegistry(Search& search) {
    return TakeKeyedFolder(search, SystemFolderSource::RegistryThisUser, UserKey());
}

bool FromGog(Search& search) {
    return TakeKeyedFolder(search, SystemFolderSource::Gog, GogKey());
}

// Steam keeps its own folder with forward slashes; the paths shown and built here use backslashes.
std::string SteamFolder() {
    RegistryRead folder = platform::ReadRegistryValue(RegistryHive::CurrentUser, RegistryViews::Both32First,
                                                      "Software\\Valve\\Steam", "SteamPath");
    if (folder.kind != RegistryRead::Kind::String) {
        folder = platform::ReadRegistryValue(RegistryHive::LocalMachine, RegistryViews::Only32,
                                             "Software\\Valve\\Steam", "InstallPath");
    }
    if (folder.kind != RegistryRead::Kind::String) {
        return {};
    }
    std::string path = std::move(folder.text);
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 3 && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

bool FromSteamLibraries(Search& search) {
    const std::string steam = SteamFolder();
    if (steam.empty()) {
        return false;
    }
    // Steam's own folder is a library, whether or not its list says so.
    std::vector<std::string> libraries{steam};
    const std::optional<std::string> list = platform::ReadSmallFile(
        JoinPath(JoinPath(steam, "steamapps"), "libraryfolders.vdf"), kMaxLibraryListBytes);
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
    return FindInSteamLibraries(libraries, search.answer);
}

// A game unpacked or restored by hand where its installer would have put it, without the installer's keys.
bool FromDefaultFolders(Search& search) {
    const std::string& drive = search.env.systemDrive;
    // A 32-bit Windows has one Program Files, which GOG Galaxy uses.
    const std::string& programFiles =
        search.env.programFilesX86.empty() ? search.env.programFiles : search.env.programFilesX86;
    for (const auto& [base, folder] : {std::pair{drive, kCommunityFolder}, std::pair{drive, kGogFolder},
                                       std::pair{programFiles, kGalaxyFolder}}) {
        if (base.empty()) {
            continue;
        }
        std::string game = JoinPath(base, folder);
        search.answer.origin.defaultFolders.push_back(game);
        std::string system = JoinPath(game, "System");
        if (HoldsGame({}, system)) {
            Take(search.answer, SystemFolderSource::DefaultFolder, std::move(system), {});
            return true;
        }
    }
    return false;
}

constexpr Source kSources[] = {FromProgramFolder, FromComputerKey,    FromThisUsersRegistry,
                               FromGog,           FromSteamLibraries, FromDefaultFolders};

std::string StringOr(const RegistryRead& value, const char* below) {
    return value.kind == RegistryRead::Kind::String ? JoinPath(value.text, below) : std::string();
}

// Each registry key is one cheap read: the installs they name are worth telling about.
void NoteOtherInstalls(GameFolder& answer) {
    const RegistryRead computer = platform::ReadRegistryValue(
        RegistryHive::LocalMachine, RegistryViews::Both32First, kInstallKey, kFolderValue);
    NoteOtherInstall(answer, SystemFolderSource::RegistryThisComputer, StringOr(computer, "System"), {});
    NoteOtherInstall(answer, SystemFolderSource::RegistryThisUser, StringOr(UserKey(), "System"), {});
    NoteOtherInstall(answer, SystemFolderSource::Gog, StringOr(GogKey(), "System"), {});
}

} // namespace

} // namespace detail

GameFolder FindGame(const platform::SearchEnvironment& env) {
    using namespace detail;
    Search search{env, {}, {}};
    bool found = false;
    for (const Source source : kSources) {
        if (source(search)) {
            found = true;
            break;
        }
    }
    if (found) {
        NoteOtherInstalls(search.answer);
    } else if (!search.keyedMissing.empty()) {
        Take(search.answer, SystemFolderSource::RegistryThisComputer, std::move(search.keyedMissing), {});
    }
    return std::move(search.answer);
}

std::string ReadUTFolder() {
    return platform::ReadLocalMachineString(detail::kInstallKey, detail::kFolderValue);
}

} // namespace game_search
