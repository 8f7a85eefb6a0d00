#pragma once

#include "client_files/system_folder_origin.h"

#include <string>
#include <vector>

// The places after the computer's registry key, asked only when it names no folder. The order and the
// sources are the platform's; the rules for Steam's files and for a folder holding the game are shared.
namespace client_files::detail {

// The game's own key, under the computer and under the user, and GOG's key for the game.
inline constexpr char kInstallKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
inline constexpr char kGogKey[] = "Software\\GOG.com\\Games\\1207658692";

// Where the installers put the game when the player keeps their choice: the community installer and the CD,
// GOG's installer, and GOG Galaxy (under Program Files (x86)).
inline constexpr char kCommunityFolder[] = "UnrealTournament";
inline constexpr char kGogFolder[] = "GOG Games\\Unreal Tournament GOTY";
inline constexpr char kGalaxyFolder[] = "GOG Galaxy\\Games\\Unreal Tournament GOTY";

// Tells the platform what the search will ask of each registry before the computer's key is read.
void PrepareSearch();

// The System folder of the first place that holds the game, or "" when none does; remembers where it was
// found, or what was searched, for LastSystemFolderOrigin.
std::string FindSystemFolderBeyondRegistry();

// Remembers that the computer's registry key named `systemPath`.
void RememberRegistryFind(const std::string& systemPath);

void RememberOrigin(SystemFolderOrigin origin);
const SystemFolderOrigin& RememberedOrigin();

// A System folder with the game's own files: Core.u, and UnrealTournament.exe or UnrealTournament.ini. An
// empty or unrelated folder is never taken for the game.
bool HoldsGame(const std::string& systemFolder);

// The first of `libraries` whose app manifest names a folder under steamapps/common that holds the game:
// fills in the origin (counting the libraries looked at) and returns true; false when none does.
bool FindInSteamLibraries(const std::vector<std::string>& libraries, SystemFolderOrigin& origin);

} // namespace client_files::detail
