#include "platform/place_watch.h"

#include "watch_state.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// A call first made after the deadline still gets this long: storage that answers does so in a few
// milliseconds, and each call that does not costs this much more. A search that goes on past the deadline
// reads a slow local disk, which is never cut short, and meets the storage after it in this way.
constexpr auto kGrace = std::chrono::milliseconds(25);

thread_local PlaceWatch::State* current = nullptr;

} // namespace

struct PlaceTrail::Shared {
    mutable std::mutex lock;
    std::string at;
};

PlaceTrail::PlaceTrail() : shared_(std::make_shared<Shared>()) {}

std::string PlaceTrail::At() const {
    const std::lock_guard hold(shared_->lock);
    return shared_->at;
}

void PlaceTrail::Set(const std::string& path) {
    const std::lock_guard hold(shared_->lock);
    shared_->at = path;
}

PlaceWatch::PlaceWatch(SearchClock::time_point deadline) : state_(std::make_unique<State>()) {
    state_->deadline = deadline;
    state_->outer = std::exchange(current, state_.get());
}

PlaceWatch::~PlaceWatch() {
    current = state_->outer;
}

const std::vector<std::string>& PlaceWatch::Late() const {
    return state_->late;
}

const PlaceTrail& PlaceWatch::Trail() const {
    return state_->trail;
}

namespace places {

PlaceWatch::State* CurrentWatch() {
    return current;
}

SearchClock::time_point WaitUntil(const PlaceWatch::State& watch) {
    return std::max(watch.deadline, SearchClock::now() + kGrace);
}

bool KeyAnswers(PlaceWatch::State& watch, const std::string& key, const std::string& probe,
                const std::string& asked) {
    const auto [known, first] = watch.answered.try_emplace(key, false);
    if (!first) {
        return known->second;
    }
    known->second = watch.storage.AnswersBy(probe, WaitUntil(watch));
    if (!known->second) {
        watch.late.push_back(asked);
    }
    return known->second;
}

void MarkLate(PlaceWatch::State& watch, const std::string& key, const std::string& asked) {
    const auto known = watch.answered.try_emplace(key, true).first;
    if (known->second) {
        known->second = false;
        watch.late.push_back(asked);
    }
}

} // namespace places

bool PlaceAnswers(const std::string& hostPath) {
    PlaceWatch::State* const watch = current;
    if (watch == nullptr) {
        return true;
    }
    watch->trail.Set(hostPath);
    const std::string key = watch->storage.RootOf(hostPath, *watch);
    return key.empty() || places::KeyAnswers(*watch, key, hostPath, hostPath);
}

} // namespace platform
