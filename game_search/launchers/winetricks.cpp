// winetricks keeps one prefix per program under $WINE_PREFIXES/<name>, by default
// $XDG_DATA_HOME/wineprefixes (~/.local/share/wineprefixes).
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class WinetricksSearch : public LauncherSearch {
public:
    using LauncherSearch::LauncherSearch;
    void FindPrefixes(PrefixCollector& found) override;
};

} // namespace

extern const Launcher kWinetricks{"winetricks", StartOf<WinetricksSearch>};

void WinetricksSearch::FindPrefixes(PrefixCollector& found) {
    const std::string& prefixes = Env().winePrefixes;
    found.OfferEach(prefixes.starts_with('/') ? platform::WithoutTrailingSlashes(prefixes)
                                              : DataHome(Env()) + "/wineprefixes",
                    kWinetricks);
}

} // namespace game_search::launchers
