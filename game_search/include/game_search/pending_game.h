#pragma once

#include "game_search/game_search.h"

#include <chrono>
#include <memory>
#include <thread>

namespace game_search {

// How long the window waits for the search: long enough for every place on a disk or a share that is awake,
// short enough that a player never wonders whether the program started.
inline constexpr std::chrono::milliseconds kSearchWait{1000};

// The one search of a run, started on a thread of its own as early as possible, so that it runs while the
// window's toolkit starts. Places on storage that may not answer are tried away from the search and passed
// over when they have not answered shortly before the wait ends.
class PendingGame {
public:
    PendingGame();
    ~PendingGame(); // never waits for the search
    PendingGame(PendingGame&&) noexcept;
    PendingGame& operator=(PendingGame&&) = delete;
    PendingGame(const PendingGame&) = delete;
    PendingGame& operator=(const PendingGame&) = delete;

    // The answer, waiting for it until kSearchWait after the start at most; asked once. When the search has
    // not ended by then (a place that seemed to answer hangs after all), the answer holds no folder and
    // names the place the search was at as late. Rethrows what FindGame threw.
    GameFolder Take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread search_;
};

} // namespace game_search
