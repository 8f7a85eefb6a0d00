// PlayOnLinux keeps one prefix per program under ~/.PlayOnLinux/wineprefix/<name>.
#include "launcher_search.h"

namespace game_search::launchers {

namespace {

class PlayOnLinuxSearch : public LauncherSearch {
public:
    explicit PlayOnLinuxSearch(const platform::SearchEnvironment& env) : home_(env.home) {}
    void FindPrefixes(PrefixCollector& found) override;

private:
    std::string home_;
};

std::unique_ptr<LauncherSearch> Start(const platform::SearchEnvironment& env) {
    return std::make_unique<PlayOnLinuxSearch>(env);
}

} // namespace

extern const Launcher kPlayOnLinux{"PlayOnLinux", Start};

void PlayOnLinuxSearch::FindPrefixes(PrefixCollector& found) {
    found.OfferEach(home_ + "/.PlayOnLinux/wineprefix", kPlayOnLinux);
}

} // namespace game_search::launchers
