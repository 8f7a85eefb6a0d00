#pragma once

#include "game_search/game_search.h"
#include "game_search/launcher.h"
#include "launchers/launcher_search.h"
#include "platform/search_environment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Linux: the Wine prefixes whose registries the search asks, found through the launchers' table.
namespace game_search::detail {

struct SearchPrefix {
    std::string path;                   // the prefix folder
    const Launcher* launcher = nullptr; // the launcher that named it; none when $WINEPREFIX did
    bool otherSteamGame = false;        // Proton's prefix of another Steam game: searched after every place
};

struct PrefixesToSearch {
    std::vector<SearchPrefix> prefixes;     // in the order their registries are asked, newest first
    bool namedByWinePrefix = false;         // $WINEPREFIX named the one prefix
    std::vector<LauncherPrefixes> searched; // every launcher, in the order searched (empty for WINEPREFIX)
    // Each launcher's part of the search, in the table's order, for its records of games later.
    std::vector<std::unique_ptr<launchers::LauncherSearch>> launchers;
};

// Every folder holding a regular system.reg that the launchers name (env.winePrefix is not looked at), in the
// order found; `searches` gets each launcher's part of the search.
std::vector<launchers::PrefixCandidate>
FindPrefixCandidates(const platform::SearchEnvironment& env,
                     std::vector<std::unique_ptr<launchers::LauncherSearch>>& searches);

// The candidates in the order their registries are tried: the system.reg written last first, ties in the
// order found; other Steam games' prefixes after all the others, in the same order among themselves.
std::vector<launchers::PrefixCandidate> NewestFirst(std::vector<launchers::PrefixCandidate> candidates);

// $WINEPREFIX alone when it is set, otherwise every prefix that the launchers name, the one written last
// first; other Steam games' prefixes after the rest.
PrefixesToSearch FindPrefixesToSearch(const platform::SearchEnvironment& env);

// The launchers' records of games, each launcher's in the order it gives (none when $WINEPREFIX named the
// prefix).
std::vector<launchers::LauncherRecord> LauncherRecordsOf(PrefixesToSearch& prefixes);

// $WINEPREFIX without trailing slashes, or "" when it is unset or empty.
std::string WinePrefixOf(const platform::SearchEnvironment& env);

// The prefix a lone registry read is answered from: $WINEPREFIX when it is not empty, whatever `holdsValue`
// says of it; otherwise, of the launchers' prefixes, the one written last for which `holdsValue` is true
// (asked newest first, no more after the first yes); "" when none does.
std::string ChoosePrefix(const platform::SearchEnvironment& env,
                         const std::function<bool(const std::string&)>& holdsValue);

} // namespace game_search::detail
