#pragma once

#include "game_search/game_search.h"

#include <string>

namespace main_window {

// `tip` followed by what the search passed over (registry keys naming a missing folder, or holding no text)
// and the other installs it found, with how to choose one.
std::string WithSearchNotes(std::string tip, const game_search::SystemFolderOrigin& origin);

} // namespace main_window
