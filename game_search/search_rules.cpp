/*
 * Decides whether a folder holds the game and writes the accepted one into the answer. The
 * program's own folder and Steam's libraries are tried in order, and the first to pass HoldsGame
 * wins. Take sets the answer's place, and NoteOtherInstall compares further installs with it, so
 * it belongs after Take.
 */
#include "search_rules.h"

#include "platform/files.h"
#include "platform/place_watch.h"
#include "platform/steam_files.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace game_search::detail {

namespace {

// An app manifest is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxManifestBytes = std::size_t{1} << 20;

using platform::JoinPath;

// The game's System folder in a Steam library, when the library holds the game's app manifest naming a
// folder under steamapps/common; "" otherwise.
std::string SteamGameSystemFolder(const std::string& library, platform::PlaceWatch* watch) {
    const std::string steamapps = JoinPath(library, "steamapps");
    const std::optional<std::string> manifest = platform::ReadSmallFile(
        JoinPath(steamapps, "appmanifest_" + std::string(platform::steam::kGameAppId) + ".acf"),
        kMaxManifestBytes, watch);
    // A manifest that could not be read and one that names no folder both end as "", which
    // HoldsGame refuses. For library /games/steam and folder UT the result is
    // /games/steam/steamapps/common/UT/System.
    const std::string folder = manifest ? platform::steam::AppInstallDir(*manifest) : std::string();
    if (folder.empty()) {
        return {};
    }
    return JoinPath(JoinPath(JoinPath(steamapps, "common"), folder), "System");
}

} // namespace

// `systemFolder` is read within `files`: a Windows path when that names a prefix, a host path when
// it is empty. Core.u is required, and beside it either the program or its settings file is
// enough.
bool HoldsGame(const platform::FileSpace& files, const std::string& systemFolder,
               platform::PlaceWatch* watch) {
    if (systemFolder.empty() || !platform::FileExists(files, JoinPath(systemFolder, "Core.u"), watch)) {
        return false;
    }
    return platform::FileExists(files, JoinPath(systemFolder, "UnrealTournament.exe"), watch) ||
           platform::FileExists(files, JoinPath(systemFolder, "UnrealTournament.ini"), watch);
}

void Take(GameFolder& answer, SystemFolderSource source, std::string systemPath, platform::FileSpace files,
          platform::PlaceWatch* watch) {
    answer.origin.source = source;
    // Worked out before the moves below, which empty both of its inputs. The rest of the origin is
    // left alone, so counts gathered on the way survive, and the caller adds its own details such
    // as library or launcher.
    answer.origin.hostFolder = platform::HostPathOf(files, systemPath, watch);
    answer.systemPath = std::move(systemPath);
    answer.files = std::move(files);
}

std::string ProgramInstall(std::vector<std::string>& looked, platform::PlaceWatch* watch) {
    const std::string folder = platform::ProgramFolder();
    if (folder.empty()) {
        return {};
    }
    looked.push_back(folder);
    // The program may sit among the game's files in System itself or in the install folder above
    // it; the first of the two that passes is returned.
    for (std::string system : {folder, JoinPath(folder, "System")}) {
        if (HoldsGame({}, system, watch)) {
            return system;
        }
    }
    return {};
}

bool FindInSteamLibraries(const std::vector<std::string>& libraries, GameFolder& answer,
                          platform::PlaceWatch* watch) {
    for (const std::string& library : libraries) {
        // Counts libraries tried, including one that does not answer; those after the library that
        // holds the game are not counted.
        ++answer.origin.steamLibraries;
        // Asked first, so that a library that does not answer is named as itself.
        if (!platform::PlaceAnswers(watch, library)) {
            continue;
        }
        std::string system = SteamGameSystemFolder(library, watch);
        if (HoldsGame({}, system, watch)) {
            Take(answer, SystemFolderSource::SteamLibrary, std::move(system), {}, watch);
            answer.origin.library = library;
            return true;
        }
    }
    return false;
}

void NoteOtherInstall(GameFolder& answer, SystemFolderSource source, const std::string& systemPath,
                      const platform::FileSpace& files, platform::PlaceWatch* watch,
                      const std::string& prefix) {
    // The same Windows path in another prefix is another install, so `files` is compared as well.
    // The comparisons come first because HoldsGame has to look at the disk.
    if (systemPath.empty() || (systemPath == answer.systemPath && files == answer.files) ||
        !HoldsGame(files, systemPath, watch)) {
        return;
    }
    // The source is not compared: if a prefix's two keys name one folder, it is listed once, under
    // the source noted first. The same path in a second prefix gets its own entry.
    const auto same = [&](const OtherInstall& other) {
        return other.systemPath == systemPath && other.prefix == prefix;
    };
    if (std::none_of(answer.origin.alsoFound.begin(), answer.origin.alsoFound.end(), same)) {
        answer.origin.alsoFound.push_back({source, systemPath, prefix});
    }
}

} // namespace game_search::detail
