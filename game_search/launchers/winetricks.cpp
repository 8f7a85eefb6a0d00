// winetricks keeps one prefix per program under $WINE_PREFIXES/<name>, by default
// $XDG_DATA_HOME/wineprefixes (~/.local/share/wineprefixes).
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class WinetricksSearch : public LauncherSearch {
public:
    explicit WinetricksSearch(const platform::SearchEnvironment& env)
        : prefixes_(env.winePrefixes.starts_with('/') ? WithoutTrailingSlashes(env.winePrefixes)
                                                      : DataHome(env) + "/wineprefixes") {}
    void FindPrefixes(PrefixCollector& found) override;

private:
    std::string prefixes_;
};

std::unique_ptr<LauncherSearch> Start(const platform::SearchEnvironment& env) {
    return std::make_unique<WinetricksSearch>(env);
}

} // namespace

extern const Launcher kWinetricks{"winetricks", Start};

void WinetricksSearch::FindPrefixes(PrefixCollector& found) {
    found.OfferEach(prefixes_, kWinetricks);
}

} // namespace game_search::launchers
