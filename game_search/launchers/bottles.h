#pragma once

#include "launcher_search.h"

#include <string>
#include <string_view>
#include <vector>

// Bottles' reader of its records, for the tests and the fuzz target, which check it on text alone.
namespace game_search::launchers {

// A bottle's bottle.yml: the folder of each External_Programs entry's path, with the program's name.
// `bottleName` gets the bottle's Name.
std::vector<RecordedGame> BottlePrograms(std::string_view yaml, std::string& bottleName);

} // namespace game_search::launchers
