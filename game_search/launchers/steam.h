#pragma once

#include "platform/search_environment.h"

#include <string>
#include <vector>

namespace game_search::launchers {

// Steam's libraries, each once, in the order searched: every root Steam keeps (native, Flatpak, Snap), then
// the folders its libraryfolders.vdf lists. A folder that is missing (a drive not mounted) is left out.
// Proton runs the game from a library as it is, so the search looks for the game there too.
std::vector<std::string> SteamLibraries(const platform::SearchEnvironment& env);

} // namespace game_search::launchers
