#pragma once

#include "client_files/system_folder_origin.h"

#include <string>

// The System Path panel's tooltip, where each Wine prefix has a registry of its own: the System folder on
// this computer and the prefix and launcher it came from; when the game was not found, where the program
// looked (the prefixes of each launcher) and how a player chooses a prefix.
std::string SystemPathTip(const client_files::SystemFolderOrigin& origin);
