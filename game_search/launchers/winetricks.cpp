// winetricks keeps one prefix per program under $WINE_PREFIXES/<name>, by default
// $XDG_DATA_HOME/wineprefixes (~/.local/share/wineprefixes).
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class WinetricksSearch : public LauncherSearch {
public:
    WinetricksSearch(const platform::SearchEnvironment& env, platform::PlaceWatch* watch)
        : LauncherSearch(watch),
          prefixes_(env.winePrefixes.starts_with('/') ? WithoutTrailingSlashes(env.winePrefixes)
                                                      : DataHome(env) + "/wineprefixes") {}
    void FindPrefixes(PrefixCollector& found) override;

private:
    std::string prefixes_;
};

} // namespace

extern const Launcher kWinetricks{"winetricks", StartOf<WinetricksSearch>};

void WinetricksSearch::FindPrefixes(PrefixCollector& found) {
    found.OfferEach(prefixes_, kWinetricks);
}

} // namespace game_search::launchers
