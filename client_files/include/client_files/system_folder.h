#pragma once

#include <string>

namespace client_files {

// The game's installation folder as the registry holds it, or "" when the key or the value "Folder" is
// missing. Reads the registry afresh on every call; throws platform::ERegistryException for a value that
// is not a string.
std::string ReadUTFolder();

// ReadUTFolder() + "\System" when the registry names the folder: a trailing backslash in the folder is kept
// as it is (C:\UT\ gives C:\UT\\System). Only when it does not, the System folder of the first other place
// that holds the game (the user's registry, GOG, Steam's libraries, this program's folder on Windows, the
// native game on Linux), or "" when none does. Asks every place afresh on every call.
std::string GetSystemPath();

// `folder` + "\System", or "" for an empty folder: how a System path is made of the installation folder.
std::string SystemPathOf(const std::string& folder);

} // namespace client_files
