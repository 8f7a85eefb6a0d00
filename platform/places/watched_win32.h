#pragma once

#include "watch_state.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// The search's calls on this computer's files, on Windows. Handed the search's PlaceWatch, a call on storage
// that may not answer (a share, a network drive) is made on a thread of its own and waited for as
// long as the watch allows, so that a share that answered its first look and then hangs while it is listed or
// read is passed over from then on and named like any late place. On a local disk, and without a watch,
// the call is made here.
namespace platform::places {

// Runs `call` on a thread of its own and tells whether it ended by `until`. A call that never returns keeps
// its thread, which the end of the process ends. Runs it here when no thread can be started.
bool RanBy(const std::function<void()>& call, SearchClock::time_point until);

// The value of `call` on `path`, as the watch lets it be made: nothing for storage that did not answer, and
// nothing for a call that was cut short. `call` is kept by its thread past the return when it is cut short,
// so it holds its own copies of what it uses.
template <class T>
std::optional<T> Watched(PlaceWatch* watch, const std::string& path, std::function<T()> call) {
    const Judged judged = Judge(watch, path);
    if (judged.key.empty()) {
        return call();
    }
    if (!judged.answers) {
        return std::nullopt;
    }
    const auto result = std::make_shared<std::optional<T>>();
    if (!RanBy([result, call = std::move(call)] { *result = call(); }, WaitUntil(*judged.watch))) {
        MarkLate(*judged.watch, judged.key, path);
        return std::nullopt;
    }
    return std::move(*result);
}

} // namespace platform::places
