#pragma once

#include "platform/place_watch.h"
#include "storage.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// What a watch holds, for the system's side of it.
namespace platform {

struct PlaceWatch::State {
    SearchClock::time_point deadline;
    places::Storage storage;
    std::map<std::string, bool, std::less<>> answered; // by storage key
    std::vector<std::string> late;
    PlaceTrail trail;
};

namespace places {

// How long a call on storage that may not answer may wait from now: to the deadline, and a little past it.
SearchClock::time_point WaitUntil(const PlaceWatch::State& watch);

// Whether storage `key` answers, tried once through `probe` (the first path on it); a storage that does not
// is named by `asked`, the path the search asked about.
bool KeyAnswers(PlaceWatch::State& watch, const std::string& key, const std::string& probe,
                const std::string& asked);

// Storage `key` answered once but stopped while `asked` was being read: passed over from now on, and named.
void MarkLate(PlaceWatch::State& watch, const std::string& key, const std::string& asked);

// A path as the search's watch sees it: without a watch (`watch` null), on a local disk (`key` ""), or on
// storage `key`, which answered or not.
struct Judged {
    PlaceWatch::State* watch = nullptr;
    std::string key;
    bool answers = true;
};

// `path` as `watch` judges it, its storage tried once; the watch's trail names it.
Judged Judge(PlaceWatch* watch, const std::string& path);

} // namespace places

} // namespace platform
