#pragma once

#include "game_search/game_search.h"

#include <string>

namespace main_window {

// The System Path panel's tooltip: where the System folder was found (and on Linux where it lies on this
// computer, through which Wine prefix); when no place holds the game, every place searched and, on Linux,
// how a player chooses a prefix.
std::string SystemPathTip(const game_search::SystemFolderOrigin& origin);

} // namespace main_window
