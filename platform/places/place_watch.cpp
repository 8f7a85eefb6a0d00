#include "platform/place_watch.h"

#include "storage.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// A place first met after the deadline still gets this long: one on a share that answers does so in a few
// milliseconds, and each place that does not costs this much more. A search that goes on past the deadline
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

struct PlaceWatch::State {
    SearchClock::time_point deadline;
    places::Storage storage;
    std::map<std::string, bool, std::less<>> answered; // by storage root
    std::vector<std::string> late;
    PlaceTrail trail;
    State* outer = nullptr;
};

namespace {

thread_local PlaceWatch::State* current = nullptr;

} // namespace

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

bool PlaceAnswers(const std::string& hostPath) {
    PlaceWatch::State* const watch = current;
    if (watch == nullptr) {
        return true;
    }
    watch->trail.Set(hostPath);
    std::string root = watch->storage.RootOf(hostPath);
    if (root.empty()) {
        return true;
    }
    const auto [known, first] = watch->answered.try_emplace(std::move(root), false);
    if (!first) {
        return known->second;
    }
    const SearchClock::time_point now = SearchClock::now();
    const SearchClock::time_point until = std::max(watch->deadline, now + kGrace);
    known->second = places::AnswersBy(hostPath, until);
    if (!known->second) {
        watch->late.push_back(hostPath);
    }
    return known->second;
}

} // namespace platform
