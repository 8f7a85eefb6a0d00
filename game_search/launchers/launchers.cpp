// The launchers, in the order launchers.txt lists them, which is the order they are searched: the first that
// names a prefix keeps it, and of two prefixes written at the same moment the one found first is asked first
// (their records are asked in the order each launcher gives). Adding a launcher: its file beside these and
// its row in launchers.txt.
#include "launcher_search.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace game_search {

namespace launchers {

// Each launcher's object, defined in its file, and kLaunchers, the array of them.
#include "launcher_table.inc"

} // namespace launchers

std::span<const Launcher* const> Launchers() {
    return launchers::kLaunchers;
}

std::vector<const Launcher*> RecordingLaunchers() {
    std::vector<const Launcher*> recording;
    std::copy_if(launchers::kLaunchers.begin(), launchers::kLaunchers.end(), std::back_inserter(recording),
                 [](const Launcher* launcher) { return launcher->RecordsGames(); });
    std::stable_sort(recording.begin(), recording.end(),
                     [](const Launcher* a, const Launcher* b) { return a->recordsOrder < b->recordsOrder; });
    return recording;
}

} // namespace game_search
