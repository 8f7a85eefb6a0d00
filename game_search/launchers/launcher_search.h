#pragma once

#include "game_search/launcher.h"
#include "platform/place_watch.h"
#include "platform/search_environment.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// What a launcher's file gives the search, and the helpers its readers share. Only reads: nothing under a
// launcher's folders is written, created or locked, and a file or folder that is missing, unreadable, not of
// its kind, too large or not well formed is passed over.
namespace game_search::launchers {

// What bounds the search: launchers' files larger than this are skipped, a folder gives at most this many
// entries, Steam counts at most this many libraries per root, and the search stops at this many prefixes.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxFolderEntries = 10000;
inline constexpr std::size_t kMaxLibrariesPerRoot = 64;
inline constexpr std::size_t kMaxCandidates = 1024;

struct PrefixCandidate {
    std::string path; // the prefix folder, as the launcher names it, without a trailing slash
    const Launcher* launcher = nullptr;
    timespec modified{};         // when its system.reg was last written
    bool otherSteamGame = false; // Proton's prefix of another Steam game
};

// Collects the prefixes the launchers offer, each folder once: the first launcher that names it keeps it.
// Every folder is looked at through the search's watch.
class PrefixCollector {
public:
    PrefixCollector(std::vector<PrefixCandidate>& candidates, platform::PlaceWatch* watch)
        : candidates_(candidates), watch_(watch) {}

    bool Full() const { return candidates_.size() >= kMaxCandidates; }

    // Takes `folder` when it holds a regular system.reg and is not taken yet; true when it holds one.
    bool Offer(const std::string& folder, const Launcher& launcher, bool otherSteamGame = false);
    // Every folder of `parent` that is a prefix; `taken` gets each of them.
    void OfferEach(const std::string& parent, const Launcher& launcher,
                   std::vector<std::string>* taken = nullptr);
    // `folder` itself, or else its pfx/ (Proton's layout).
    void OfferOrPfx(const std::string& folder, const Launcher& launcher);

private:
    std::vector<PrefixCandidate>& candidates_;
    platform::PlaceWatch* watch_;
    std::set<std::pair<dev_t, ino_t>> seen_;
};

// A game as one of a launcher's record files names it. A record reader gives back only folders that are
// absolute, without "." or ".." components or a trailing slash; anything else in a record is passed over, and
// a reader never throws.
struct RecordedGame {
    std::string name;   // the game's or its program's name in the launcher, or ""
    std::string folder; // the game's folder or its program's
};

// A game a launcher recorded itself, whether or not any registry knows it.
struct LauncherRecord {
    const Launcher* launcher = nullptr;
    RecordForm form = RecordForm::Named;
    std::string name; // for RecordForm::Named: the game's name, or that of the launcher's prefix for it
    std::string systemFolder; // the folder on this computer that would be the game's System
    std::string prefix;       // the game's Wine prefix where the launcher names one, else ""
};

// One launcher's part of one search: it offers its prefixes, and later gives its records of games from what
// it saw on the way, each file read through the search's watch.
class LauncherSearch {
public:
    LauncherSearch(const platform::SearchEnvironment& env, platform::PlaceWatch* watch)
        : env_(env), watch_(watch) {}
    virtual ~LauncherSearch() = default;
    LauncherSearch(const LauncherSearch&) = delete;
    LauncherSearch& operator=(const LauncherSearch&) = delete;

    virtual void FindPrefixes(PrefixCollector& found) = 0;
    // Asked only after every prefix's registry, and only when those do not hold the game.
    virtual void AddRecords(std::vector<LauncherRecord>& records) { static_cast<void>(records); }

protected:
    const platform::SearchEnvironment& Env() const { return env_; }
    platform::PlaceWatch* Watch() const { return watch_; }

private:
    platform::SearchEnvironment env_;
    platform::PlaceWatch* watch_;
};

// A launcher's Start: its search made for one run of the search.
template <class Search>
std::unique_ptr<LauncherSearch> StartOf(const platform::SearchEnvironment& env, platform::PlaceWatch* watch) {
    return std::make_unique<Search>(env, watch);
}

// A record names a folder by a path a launcher wrote itself: the path as it stands when absolute, without
// "." or ".." and without doubled or trailing slashes, else "". The root is no game's folder.
std::string CleanAbsolute(const std::string& path);
// The folder of a program that CleanAbsolute accepts, or "".
std::string FolderOf(const std::string& file);

// $HOME-relative folders as the launchers work them out: the XDG folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME
// when absolute, else ~/.local/share and ~/.config), without trailing slashes.
std::string DataHome(const platform::SearchEnvironment& env);
std::string ConfigHome(const platform::SearchEnvironment& env);

// A value from a launcher's file as the launcher reads it: "~" and "$HOME" stand for the home. Only an
// absolute result names a folder; anything else gives "".
std::string ExpandHome(std::string value, const std::string& home);

// `folder`/`name`.
std::string Join(std::string_view folder, std::string_view name);
bool HasSuffix(std::string_view name, std::string_view suffix);

// The search's looks at this computer's files, through its watch.
bool IsFolder(platform::PlaceWatch* watch, const std::string& path);
bool IsRegularFile(platform::PlaceWatch* watch, const std::string& path);
// The names in a folder (at most kMaxFolderEntries), sorted.
std::vector<std::string> FolderEntries(platform::PlaceWatch* watch, const std::string& folder);
// A launcher's file of at most kMaxConfigBytes.
std::optional<std::string> ReadConfigFile(platform::PlaceWatch* watch, const std::string& path);

} // namespace game_search::launchers
