/*
 * Turns an installation folder into its System path, touching no file.
 */
#include "game_search/game_search.h"

namespace game_search {

std::string SystemPathOf(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    return folder + "\\System";
}

} // namespace game_search
