#pragma once

#include "launcher_search.h"

#include <string_view>
#include <vector>

// Heroic's readers of its records, for the tests and the fuzz target, which check them on text alone.
namespace game_search::launchers {

// gog_store/installed.json: each install_path, with the game's appName.
std::vector<RecordedGame> HeroicGogInstalls(std::string_view json);

// sideload_apps/library.json: the folder of each game's install.executable, with its app_name.
std::vector<RecordedGame> HeroicAddedGames(std::string_view json);

} // namespace game_search::launchers
