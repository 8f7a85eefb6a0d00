#include "client_files/system_folder.h"

#include "platform/registry.h"

namespace client_files {

namespace {
constexpr char kInstallKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
constexpr char kFolderValue[] = "Folder";
} // namespace

std::string ReadUTFolder() {
    return platform::ReadLocalMachineString(kInstallKey, kFolderValue);
}

std::string GetSystemPath() {
    return SystemPathOf(ReadUTFolder());
}

std::string SystemPathOf(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return folder + "\\System";
}

} // namespace client_files
