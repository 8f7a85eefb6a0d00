// PlayOnLinux keeps one prefix per program under ~/.PlayOnLinux/wineprefix/<name>.
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class PlayOnLinuxSearch : public LauncherSearch {
public:
    PlayOnLinuxSearch(const platform::SearchEnvironment& env, platform::PlaceWatch* watch)
        : LauncherSearch(watch), home_(env.home) {}
    void FindPrefixes(PrefixCollector& found) override;

private:
    std::string home_;
};

} // namespace

extern const Launcher kPlayOnLinux{"PlayOnLinux", StartOf<PlayOnLinuxSearch>};

void PlayOnLinuxSearch::FindPrefixes(PrefixCollector& found) {
    found.OfferEach(home_ + "/.PlayOnLinux/wineprefix", kPlayOnLinux);
}

} // namespace game_search::launchers
