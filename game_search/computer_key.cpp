/*
 * Reads the install folder from the registry and derives its System path; an empty folder stays
 * empty, never "\System".
 */
#include "game_search/game_search.h"
#include "platform/registry.h"
#include "search_rules.h"

namespace game_search {

std::string ReadUTFolder() {
    return platform::ReadLocalMachineString(detail::kInstallKey, detail::kFolderValue);
}

std::string SystemPathOf(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return folder + "\\System";
}

} // namespace game_search
