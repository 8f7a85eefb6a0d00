/*
 * Runs a search for the game on a thread of its own and hands the result to the owner, who can
 * wait for it, poll for it or be called when it ends. Thread and owner each hold the same Shared
 * block, so a search that outlives its PendingGame still has somewhere to write. `lock` guards
 * that block, except `started`, which is set before the thread begins and only read afterwards.
 */
#include "game_search/pending_game.h"

#include "platform/place_watch.h"
#include "platform/processors.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace game_search {

namespace {

// Left to the search between the last place tried and the end of the wait: reading what answered.
constexpr std::chrono::milliseconds kAfterPlaces{200};

} // namespace

struct PendingGame::Shared {
    std::mutex lock;
    std::condition_variable endedSignal;
    // Stays true after the answer has been taken, so an ended search with nothing left to give is
    // a normal state.
    bool ended = false;
    std::optional<GameFolder> answer;
    std::exception_ptr error;
    std::optional<platform::PlaceTrail> trail;
    std::function<void()> whenEnded;
    platform::SearchClock::time_point started = platform::SearchClock::now();

    // The answer or the error, once; under `lock`.
    std::optional<GameFolder> Give() {
        // Emptied as it is read, so a second call returns nullopt instead of throwing the same
        // error again.
        if (std::exception_ptr thrown = std::exchange(error, nullptr)) {
            std::rethrow_exception(thrown);
        }
        return std::exchange(answer, std::nullopt);
    }
};

PendingGame::PendingGame()
    : PendingGame(std::function<GameFolder(platform::PlaceWatch&)>(
          [env = platform::SearchEnvironment::OfProcess()](platform::PlaceWatch& watch) {
              return FindGame(env, &watch);
          })) {}

PendingGame::PendingGame(std::function<GameFolder(platform::PlaceWatch&)> find)
    : shared_(std::make_shared<Shared>()) {
    search_ = std::thread([shared = shared_, find = std::move(find)] {
        // Both deadlines count from `started`, so the watch's falls 200 ms before the one Take
        // waits for, however late the thread gets going.
        platform::PlaceWatch watch(shared->started + kSearchWait - kAfterPlaces);
        {
            // Published before `find` runs, so that Reading can name the place while the search is
            // still in it.
            const std::lock_guard hold(shared->lock);
            shared->trail = watch.Trail();
        }
        std::optional<GameFolder> answer;
        std::exception_ptr error;
        // An exception leaving a thread's function would end the process; it is carried to the
        // owner instead, and Give rethrows it there.
        try {
            answer = find(watch);
            answer->origin.late = watch.Late();
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard hold(shared->lock);
        shared->answer = std::move(answer);
        shared->error = error;
        shared->ended = true;
        shared->endedSignal.notify_all();
        // Under the lock, so that an owner going away waits for the call rather than being called after.
        if (shared->whenEnded) {
            // The callback runs with `lock` held, so it must not call Take, TakeEnded, Ended or
            // Reading itself: the mutex is not recursive.
            std::exchange(shared->whenEnded, nullptr)();
        }
    });
    platform::KeepOffThisProcessor(search_);
}

PendingGame::PendingGame(PendingGame&& other) noexcept = default;

PendingGame::~PendingGame() {
    // A moved-from object has given away its thread and `shared_` alike, so it must leave before
    // touching the lock.
    if (!search_.joinable()) {
        return;
    }
    std::unique_lock hold(shared_->lock);
    shared_->whenEnded = nullptr;
    const bool ended = shared_->ended;
    hold.unlock();
    // A search stuck in a place that stopped answering keeps its thread until the end of the process.
    if (ended) {
        // `ended` is set under the lock the thread keeps until it finishes, so this join has next
        // to nothing to wait for.
        search_.join();
    } else {
        search_.detach();
    }
}

// The deadline counts from the start of the search, not from this call. nullopt means that time
// ran out or that the result was already taken; after a timeout a later call returns at once with
// whatever there is by then.
std::optional<GameFolder> PendingGame::Take() {
    std::unique_lock hold(shared_->lock);
    if (!shared_->endedSignal.wait_until(hold, shared_->started + kSearchWait,
                                         [&] { return shared_->ended; })) {
        return std::nullopt;
    }
    return shared_->Give();
}

std::optional<GameFolder> PendingGame::TakeEnded() {
    const std::lock_guard hold(shared_->lock);
    return shared_->ended ? shared_->Give() : std::nullopt;
}

// A callback set before the end runs on the search's thread; one set after it runs here, on the
// caller's, with the lock released. Setting another before the end replaces the first.
void PendingGame::WhenEnded(std::function<void()> ended) {
    std::unique_lock hold(shared_->lock);
    if (!shared_->ended) {
        shared_->whenEnded = std::move(ended);
        return;
    }
    hold.unlock();
    ended();
}

bool PendingGame::Ended() const {
    const std::lock_guard hold(shared_->lock);
    return shared_->ended;
}

std::string PendingGame::Reading() const {
    const std::lock_guard hold(shared_->lock);
    return shared_->trail ? shared_->trail->At() : std::string();
}

} // namespace game_search
