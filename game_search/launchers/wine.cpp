// Wine itself: the prefix every Wine program uses when nothing names another, ~/.wine.
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class WineSearch : public LauncherSearch {
public:
    using LauncherSearch::LauncherSearch;
    void FindPrefixes(PrefixCollector& found) override;
};

} // namespace

// Plain Wine's one place is better known by its folder than as a launcher.
extern const Launcher kWine{"Wine", StartOf<WineSearch>, {}, "~/.wine"};

void WineSearch::FindPrefixes(PrefixCollector& found) {
    found.Offer(Env().home + "/.wine", kWine);
}

} // namespace game_search::launchers
