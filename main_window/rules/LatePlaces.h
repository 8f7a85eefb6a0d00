#pragma once

#include "game_search/game_search.h"

#include <string>

namespace main_window {

// `tip` followed by one line for each place that did not answer while the window waited for the search.
std::string WithLatePlaces(std::string tip, const game_search::SystemFolderOrigin& origin);

} // namespace main_window
