#include "game_search/pending_game.h"

#include "platform/place_watch.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace game_search {

namespace {

// Left to the search between the last place tried and the end of the wait: reading what answered.
constexpr std::chrono::milliseconds kAfterPlaces{200};

} // namespace

struct PendingGame::Shared {
    std::mutex lock;
    std::condition_variable ended;
    std::optional<GameFolder> answer;
    std::exception_ptr error;
    std::optional<platform::PlaceTrail> trail;
    platform::SearchClock::time_point started = platform::SearchClock::now();
};

PendingGame::PendingGame() : shared_(std::make_shared<Shared>()) {
    search_ = std::thread([shared = shared_] {
        const platform::PlaceWatch watch(shared->started + kSearchWait - kAfterPlaces);
        {
            const std::lock_guard hold(shared->lock);
            shared->trail = watch.Trail();
        }
        std::optional<GameFolder> answer;
        std::exception_ptr error;
        try {
            answer = FindGame();
            answer->origin.late = watch.Late();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard hold(shared->lock);
        shared->answer = std::move(answer);
        shared->error = error;
        shared->ended.notify_all();
    });
}

PendingGame::PendingGame(PendingGame&& other) noexcept = default;

PendingGame::~PendingGame() {
    if (!search_.joinable()) {
        return;
    }
    std::unique_lock hold(shared_->lock);
    const bool ended = shared_->answer || shared_->error;
    hold.unlock();
    // A search stuck in a place that stopped answering keeps its thread until the end of the process.
    if (ended) {
        search_.join();
    } else {
        search_.detach();
    }
}

GameFolder PendingGame::Take() {
    std::unique_lock hold(shared_->lock);
    if (shared_->ended.wait_until(hold, shared_->started + kSearchWait,
                                  [&] { return shared_->answer || shared_->error; })) {
        if (shared_->error) {
            std::rethrow_exception(shared_->error);
        }
        return std::move(*shared_->answer);
    }
    GameFolder unfinished;
    if (shared_->trail) {
        if (std::string at = shared_->trail->At(); !at.empty()) {
            unfinished.origin.late.push_back(std::move(at));
        }
    }
    return unfinished;
}

} // namespace game_search
