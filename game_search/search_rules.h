#pragma once

#include "game_search/game_search.h"
#include "platform/place_watch.h"

#include <string>
#include <vector>

// What both systems' searches share, each file looked at through the search's watch: the keys and folders the
// installers use, what counts as the game, and how a place that holds it becomes the answer.
namespace game_search::detail {

// The game's own key, under the computer and under the user, and GOG's key for the game.
inline constexpr char kInstallKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
inline constexpr char kFolderValue[] = "Folder";
inline constexpr char kGogKey[] = "Software\\GOG.com\\Games\\1207658692";
inline constexpr char kGogValue[] = "path";

// Where the installers put the game when the player keeps their choice: the community installer and the CD,
// GOG's installer, and GOG Galaxy (under Program Files (x86)).
inline constexpr char kCommunityFolder[] = "UnrealTournament";
inline constexpr char kGogFolder[] = "GOG Games\\Unreal Tournament GOTY";
inline constexpr char kGalaxyFolder[] = "GOG Galaxy\\Games\\Unreal Tournament GOTY";

// A System folder with the game's own files: Core.u, and UnrealTournament.exe or UnrealTournament.ini. An
// empty or unrelated folder is never taken for the game.
bool HoldsGame(const platform::FileSpace& files, const std::string& systemFolder,
               platform::PlaceWatch* watch);

// Makes `systemPath`, reached through `files`, the answer found at `source`.
void Take(GameFolder& answer, SystemFolderSource source, std::string systemPath, platform::FileSpace files,
          platform::PlaceWatch* watch);

// The System folder of the program's own install: this program's folder when it is the game's System
// folder, else the System folder beside the program; "" when neither holds the game. Notes the folder looked
// in.
std::string ProgramInstall(std::vector<std::string>& looked, platform::PlaceWatch* watch);

// The first of `libraries` (this computer's paths) whose app manifest names a folder under steamapps/common
// that holds the game: takes it (counting the libraries looked at) and returns true; false when none does.
bool FindInSteamLibraries(const std::vector<std::string>& libraries, GameFolder& answer,
                          platform::PlaceWatch* watch);

// Adds `systemPath` to the other installs when it holds the game and is not the answer.
void NoteOtherInstall(GameFolder& answer, SystemFolderSource source, const std::string& systemPath,
                      const platform::FileSpace& files, platform::PlaceWatch* watch,
                      const std::string& prefix = {});

} // namespace game_search::detail
