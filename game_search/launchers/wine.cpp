// Wine itself: the prefix every Wine program uses when nothing names another, ~/.wine.
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class WineSearch : public LauncherSearch {
public:
    WineSearch(const platform::SearchEnvironment& env, platform::PlaceWatch* watch)
        : LauncherSearch(watch), home_(env.home) {}
    void FindPrefixes(PrefixCollector& found) override;

private:
    std::string home_;
};

} // namespace

// Plain Wine's one place is better known by its folder than as a launcher.
extern const Launcher kWine{"Wine", StartOf<WineSearch>, {}, "~/.wine"};

void WineSearch::FindPrefixes(PrefixCollector& found) {
    found.Offer(home_ + "/.wine", kWine);
}

} // namespace game_search::launchers
