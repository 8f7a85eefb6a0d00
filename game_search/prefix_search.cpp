/*
 * Lists the Wine prefixes the search asks, and picks the one that answers a lone registry read. A
 * set $WINEPREFIX is the whole list; otherwise each launcher in the table offers its prefixes to
 * one collector, and they are sorted by last write. The launchers' search objects are kept in
 * table order, because LauncherRecordsOf finds them again by position.
 */
#include "prefix_search.h"

#include "game_search/game_search.h"
#include "platform/errors.h"
#include "platform/prefix_registry.h"
#include "search_rules.h"

#include <algorithm>
#include <array>
#include <span>

namespace game_search {

namespace detail {

std::vector<launchers::PrefixCandidate>
FindPrefixCandidates(const platform::SearchEnvironment& env,
                     std::vector<std::unique_ptr<launchers::LauncherSearch>>& searches,
                     platform::PlaceWatch* watch) {
    std::vector<launchers::PrefixCandidate> candidates;
    // Without a home every launcher's folder would be relative to wherever the program was started.
    if (!env.home.starts_with('/')) {
        return candidates;
    }
    launchers::PrefixCollector found(candidates, watch);
    for (const Launcher* launcher : Launchers()) {
        // Added even for a launcher that then offers nothing, so that, with `searches` empty at
        // the start, entry i belongs to launcher i of the table.
        searches.push_back(launcher->start(env, watch));
        searches.back()->FindPrefixes(found);
    }
    return candidates;
}

std::vector<launchers::PrefixCandidate> NewestFirst(std::vector<launchers::PrefixCandidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const launchers::PrefixCandidate& a, const launchers::PrefixCandidate& b) {
                         // When the two differ, `a` goes first exactly when `b` is the other
                         // game's. FindGame relies on this: it splits the list at the first such
                         // prefix and walks the two runs separately.
                         if (a.otherSteamGame != b.otherSteamGame) {
                             return b.otherSteamGame;
                         }
                         // Nanoseconds decide only within the same second: 100 s + 9 ns comes
                         // before 100 s + 5 ns, and both come before 99 s + 900 ns.
                         if (a.modified.tv_sec != b.modified.tv_sec) {
                             return a.modified.tv_sec > b.modified.tv_sec;
                         }
                         return a.modified.tv_nsec > b.modified.tv_nsec;
                     });
    return candidates;
}

PrefixesToSearch FindPrefixesToSearch(const platform::SearchEnvironment& env, platform::PlaceWatch* watch) {
    PrefixesToSearch list;
    // `launchers` and `searched` stay empty on this path, so LauncherRecordsOf later gives no
    // records.
    if (!env.winePrefix.empty()) {
        list.prefixes.push_back({WinePrefixOf(env), nullptr, false});
        list.namedByWinePrefix = true;
        return list;
    }
    const std::vector<launchers::PrefixCandidate> candidates =
        FindPrefixCandidates(env, list.launchers, watch);
    for (const launchers::PrefixCandidate& candidate : NewestFirst(candidates)) {
        list.prefixes.push_back({candidate.path, candidate.launcher, candidate.otherSteamGame});
    }
    // A launcher that named no prefix is still listed, with a count of 0: with three candidates,
    // two from one launcher and one from another, the counts are 2, 1 and 0 for the rest.
    for (const Launcher* launcher : Launchers()) {
        const auto count = std::count_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
            return candidate.launcher == launcher;
        });
        list.searched.push_back({launcher, static_cast<std::size_t>(count)});
    }
    return list;
}

std::vector<launchers::LauncherRecord> LauncherRecordsOf(PrefixesToSearch& prefixes) {
    std::vector<launchers::LauncherRecord> records;
    const auto table = Launchers();
    for (const Launcher* launcher : RecordingLaunchers()) {
        const auto at =
            static_cast<std::size_t>(std::find(table.begin(), table.end(), launcher) - table.begin());
        // The launchers are missing when $WINEPREFIX named the prefix or there was no absolute
        // home. A launcher not in the table gets the table's size as its index and is skipped here
        // too.
        if (at < prefixes.launchers.size()) {
            prefixes.launchers[at]->AddRecords(records);
        }
    }
    return records;
}

std::string WinePrefixOf(const platform::SearchEnvironment& env) {
    return platform::WithoutTrailingSlashes(env.winePrefix);
}

std::string ChoosePrefix(const platform::SearchEnvironment& env,
                         const std::function<bool(const std::string&)>& holdsValue) {
    if (!env.winePrefix.empty()) {
        // Named by the player: the one prefix, whether or not it holds the value.
        std::string prefix = WinePrefixOf(env);
        // Called for its side effect although the result is ignored: ReadUTFolder's callback
        // stores the value it reads, and would have nothing to return otherwise.
        holdsValue(prefix);
        return prefix;
    }
    std::vector<std::unique_ptr<launchers::LauncherSearch>> searches;
    // A lone read outside the search: no watch, as for the window's own commands.
    for (const launchers::PrefixCandidate& candidate :
         NewestFirst(FindPrefixCandidates(env, searches, nullptr))) {
        if (holdsValue(candidate.path)) {
            return candidate.path;
        }
    }
    return {};
}

} // namespace detail

std::string ReadUTFolder() {
    const platform::RegistryValueName lookup{detail::kInstallKey, detail::kFolderValue};
    platform::RegistryRead value;
    // The chosen prefix is not needed, since the callback leaves the last read in `value`.
    detail::ChoosePrefix(platform::SearchEnvironment::OfProcess(), [&](const std::string& prefix) {
        value =
            platform::ReadPrefixValues(prefix, platform::RegistryHive::LocalMachine, std::span(&lookup, 1))
                .front();
        // A value of the wrong type counts as held, so the newest prefix with one ends the walk
        // and leads to the throw below, even if an older prefix has a proper string.
        // FromComputerKeys differs: it passes over such a prefix unless $WINEPREFIX named it.
        return value.kind != platform::RegistryRead::Kind::Missing;
    });
    if (value.kind == platform::RegistryRead::Kind::WrongType) {
        throw platform::ERegistryException(std::string("Invalid data type for '") + detail::kFolderValue +
                                           "'");
    }
    return value.text;
}

} // namespace game_search
