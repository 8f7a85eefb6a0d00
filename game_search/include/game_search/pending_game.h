#pragma once

#include "game_search/game_search.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace game_search {

// How long the window waits for the search before it shows: long enough for every place on a disk or a
// share that is awake, short enough that a player never wonders whether the program started.
inline constexpr std::chrono::milliseconds kSearchWait{1000};

// The one search of a run, started on a thread of its own as early as possible, so that it runs while the
// window's toolkit starts. Places on storage that may not answer are tried away from the search and passed
// over when they have not answered shortly before the wait ends; reading a local disk is never cut short,
// however slow it is.
class PendingGame {
public:
    // Reads the environment here, on the calling thread, and starts FindGame with it.
    PendingGame();
    // Starts `find` as the search (a test gives its own), handed the search's watch over storage that does
    // not answer, for every file call it makes.
    explicit PendingGame(std::function<GameFolder(platform::PlaceWatch&)> find);
    ~PendingGame(); // never waits for the search
    PendingGame(PendingGame&&) noexcept;
    PendingGame& operator=(PendingGame&&) = delete;
    PendingGame(const PendingGame&) = delete;
    PendingGame& operator=(const PendingGame&) = delete;

    // The answer, waiting for it until kSearchWait after the start at most; nullopt when the search goes on
    // past that. Rethrows what the search threw. Once it has given the answer, it gives nullopt.
    std::optional<GameFolder> Take();
    // The answer of a search that has ended, as Take gives it, without waiting; nullopt while it goes on.
    std::optional<GameFolder> TakeEnded();

    // Calls `ended` once, on the search's thread, when the search ends; at once, on this thread, if it has
    // ended already. Never called once this object is gone, nor after the call returned in another thread.
    void WhenEnded(std::function<void()> ended);
    bool Ended() const;
    // The path the search is reading now, for the player to see while waiting; "" when it names none.
    std::string Reading() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread search_;
};

} // namespace game_search
