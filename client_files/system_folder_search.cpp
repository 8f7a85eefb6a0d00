#include "system_folder_search.h"

#include "client_files/catalogue.h"
#include "platform/files.h"
#include "platform/steam_files.h"

#include <utility>

namespace client_files::detail {

namespace {

// An app manifest is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxManifestBytes = std::size_t{1} << 20;

// One user-interface thread asks for the System folder; there is nobody to share this with.
SystemFolderOrigin& Remembered() {
    static SystemFolderOrigin origin;
    return origin;
}

// The game's System folder in a Steam library, when the library holds the game's app manifest naming a
// folder under steamapps/common; "" otherwise.
std::string SteamGameSystemFolder(const std::string& library) {
    const std::string steamapps = ClientFilePath(library, "steamapps");
    const std::optional<std::string> manifest = platform::ReadSmallFile(
        ClientFilePath(steamapps, "appmanifest_" + std::string(platform::steam::kGameAppId) + ".acf"),
        kMaxManifestBytes);
    const std::string folder = manifest ? platform::steam::AppInstallDir(*manifest) : std::string();
    if (folder.empty()) {
        return {};
    }
    return ClientFilePath(ClientFilePath(ClientFilePath(steamapps, "common"), folder), "System");
}

} // namespace

void RememberOrigin(SystemFolderOrigin origin) {
    Remembered() = std::move(origin);
}

const SystemFolderOrigin& RememberedOrigin() {
    return Remembered();
}

bool HoldsGame(const std::string& systemFolder) {
    if (systemFolder.empty() || !platform::FileExists(ClientFilePath(systemFolder, "Core.u"))) {
        return false;
    }
    return platform::FileExists(ClientFilePath(systemFolder, "UnrealTournament.exe")) ||
           platform::FileExists(ClientFilePath(systemFolder, "UnrealTournament.ini"));
}

bool FindInSteamLibraries(const std::vector<std::string>& libraries, SystemFolderOrigin& origin) {
    for (const std::string& library : libraries) {
        ++origin.steamLibraries;
        std::string system = SteamGameSystemFolder(library);
        if (HoldsGame(system)) {
            origin.source = SystemFolderSource::SteamLibrary;
            origin.systemPath = std::move(system);
            origin.library = library;
            return true;
        }
    }
    return false;
}

} // namespace client_files::detail
