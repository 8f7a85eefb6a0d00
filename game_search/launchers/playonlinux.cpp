// PlayOnLinux keeps one prefix per program under ~/.PlayOnLinux/wineprefix/<name>.
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class PlayOnLinuxSearch : public LauncherSearch {
public:
    using LauncherSearch::LauncherSearch;
    void FindPrefixes(PrefixCollector& found) override;
};

} // namespace

extern const Launcher kPlayOnLinux{"PlayOnLinux", StartOf<PlayOnLinuxSearch>};

void PlayOnLinuxSearch::FindPrefixes(PrefixCollector& found) {
    found.OfferEach(Env().home + "/.PlayOnLinux/wineprefix", kPlayOnLinux);
}

} // namespace game_search::launchers
