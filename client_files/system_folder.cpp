#include "client_files/system_folder.h"

#include "platform/registry.h"
#include "system_folder_search.h"

namespace client_files {

namespace {
constexpr char kFolderValue[] = "Folder";
} // namespace

std::string ReadUTFolder() {
    return platform::ReadLocalMachineString(detail::kInstallKey, kFolderValue);
}

std::string GetSystemPath() {
    detail::PrepareSearch();
    std::string path = SystemPathOf(ReadUTFolder());
    if (!path.empty()) {
        detail::RememberRegistryFind(path);
        return path;
    }
    // Steam, GOG and copied games often leave the key out; the other places are asked only then.
    return detail::FindSystemFolderBeyondRegistry();
}

std::string SystemPathOf(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return folder + "\\System";
}

} // namespace client_files
