#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform {
struct SearchEnvironment;
class PlaceWatch;
} // namespace platform

namespace game_search {

namespace launchers {
class LauncherSearch;
struct RecordedGame;
} // namespace launchers

// A launcher's reader of one kind of its record files, on the file's text alone: the games it names, each
// with its folder. The search reads the file where the launcher keeps it; the tests and the fuzz target give
// the reader text of their own, through the launcher's descriptor.
struct RecordReader {
    std::string_view file; // the record file's name, as the launcher writes it
    std::vector<launchers::RecordedGame> (*read)(std::string_view text);
};

// Linux: a program that keeps Wine prefixes for players' games, or Wine itself for ~/.wine. Each is one file
// of launchers/ that says what it is called, where it keeps prefixes and how it records games, and one row of
// launchers/launchers.txt.
// Where a launcher that records games of its own (where they are installed) is asked for them among the
// others that do, 1 first; none for a launcher that keeps only prefixes. With its readers of text records.
struct RecordsAsked {
    int order = 0;
    std::span<const RecordReader> readers = {};
};

struct Launcher {
    using Start = std::unique_ptr<launchers::LauncherSearch> (*)(const platform::SearchEnvironment& env,
                                                                 platform::PlaceWatch* watch);
    // A launcher without its name does not compile (nor one without its search: Start has no default).
    consteval Launcher(std::string_view launcherName, Start search, RecordsAsked records = {},
                       std::string_view listedAs = {})
        : name(launcherName), start(search), recordsOrder(records.order), readers(records.readers),
          listed(listedAs.empty() ? launcherName : listedAs) {
        if (name.empty() || recordsOrder < 0) {
            throw "a launcher needs its name";
        }
    }

    bool RecordsGames() const { return recordsOrder > 0; }

    std::string_view name; // as players know it
    Start start;           // the launcher's part of one search
    int recordsOrder;
    std::span<const RecordReader> readers;
    std::string_view listed; // in the list of the prefixes searched: its name, or its one folder (~/.wine)
};

// The launchers that record games, in the order their records are asked.
std::vector<const Launcher*> RecordingLaunchers();

// How the tooltip names where a launcher's record was found, the launcher's name put in: "<launcher> (GOG)",
// "<launcher> (added game)", "<launcher>: <game>".
enum class RecordForm {
    GogInstall, // a GOG game the launcher installed
    AddedGame,  // a game added to the launcher by hand
    Named,      // the game, or the launcher's own folder for it, by its name
};

// Every launcher, in the order they are searched, which settles a tie between prefixes written at the same
// moment.
std::span<const Launcher* const> Launchers();

} // namespace game_search
