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
}

PlaceWatch::~PlaceWatch() = default;

const std::vector<std::string>& PlaceWatch::Late() const {
    return state_->late;
}

const PlaceTrail& PlaceWatch::Trail() const {
    return state_->trail;
}

namespace places {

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

Judged Judge(PlaceWatch* placeWatch, const std::string& path) {
    if (placeWatch == nullptr) {
        return {};
    }
    PlaceWatch::State* const watch = &placeWatch->Own();
    watch->trail.Set(path);
    std::string key = watch->storage.RootOf(path, *watch);
    if (key.empty()) {
        return {watch, {}, true};
    }
    const bool answers = KeyAnswers(*watch, key, path, path);
    return {watch, std::move(key), answers};
}

} // namespace places

bool PlaceAnswers(PlaceWatch* watch, const std::string& hostPath) {
    return places::Judge(watch, hostPath).answers;
}

} // namespace platform
