#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Storage that may not answer: a Steam library on a network share that sleeps, an automount whose server is
// gone, a disconnected mapped drive. Each call there can wait for a time-out of minutes, or for ever, and a
// thread stuck in one cannot be stopped (on Linux not even by the end of the process). A search asks here
// before it touches a path; nothing else is changed.
namespace platform {

using SearchClock = std::chrono::steady_clock;

// Where the thread that holds a watch is, for another thread to name when the search has not ended.
class PlaceTrail {
public:
    PlaceTrail();
    std::string At() const;
    void Set(const std::string& path);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// The search's watch over the storage it reads: every file call of the search is handed it, and asks
// PlaceAnswers through it first. A path on storage that
// may not answer (Linux: any file system but a local disk's or memory's; Windows: a share, or a drive or
// volume that is not a hard disk's, such as a network drive, and under Wine any drive but the system's) is
// tried once per storage (Linux: per mount point that the path lies on, the deepest; Windows: per share,
// drive or volume), away from this thread, waiting at most until `deadline` (a place first met after it, when
// a slow local disk held the search up, gets a few milliseconds). A link counts where it leads (on Windows
// one whose target cannot be read as storage of its own). Every later call there (a look-up, a listing, a
// read) is made by a child process (Linux), which alone hangs, or on a thread of its own (Windows), and is
// waited for in the same way. A place that has not answered by then is passed over as missing, and named in
// Late(). Elsewhere, and for a call handed no watch (the window's own commands), every path answers at once.
class PlaceWatch {
public:
    explicit PlaceWatch(SearchClock::time_point deadline);
    ~PlaceWatch();
    PlaceWatch(const PlaceWatch&) = delete;
    PlaceWatch& operator=(const PlaceWatch&) = delete;

    // The paths first touched on each storage that did not answer in time, in the order met.
    const std::vector<std::string>& Late() const;
    const PlaceTrail& Trail() const;

    // The system's side of the watch: what it knows of each storage, and the child it makes calls through.
    struct State;
    State& Own() const { return *state_; }

private:
    std::unique_ptr<State> state_;
};

// Whether `hostPath` may be touched now, as `watch` judges it: false only for a path on storage that did not
// answer in time; true for every path without a watch.
bool PlaceAnswers(PlaceWatch* watch, const std::string& hostPath);

} // namespace platform
