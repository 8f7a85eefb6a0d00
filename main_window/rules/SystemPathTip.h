#pragma once

#include "client_files/system_folder_origin.h"

#include <string>

namespace main_window {

// The System Path panel's tooltip: where the System folder was found (and on Linux where it lies on this
// computer, through which Wine prefix); when no place holds the game, every place searched and, on Linux,
// how a player chooses a prefix.
std::string SystemPathTip(const client_files::SystemFolderOrigin& origin);

} // namespace main_window
