#pragma once

#include "platform/files.h"

#include <string>
#include <vector>

// The client files of a System folder. Every operation takes the FileSpace that the search for the game
// decided, so that the folder it touches is the folder the player was shown.
namespace client_files {

// Names of the entries of the System folder that match KorboClient*.ini ignoring case (folders and
// hidden files too, duplicates kept), greatest first in a case-insensitive text order. An empty or
// missing folder gives an empty list.
std::vector<std::string> ListClientFiles(const platform::FileSpace& files, const std::string& systemPath);

// "KorboClient<versionText>.ini"; the version text is used unchecked.
std::string GetTargetFileName(const std::string& versionText);

// systemPath + "\" + name, with no normalisation of separators. Outside Windows a folder that is this
// computer's (it starts with "/") is joined with "/" instead.
std::string ClientFilePath(const std::string& systemPath, const std::string& name);

// True when a file (not a folder) exists at `path`.
bool ClientFileExists(const platform::FileSpace& files, const std::string& path);

// Deletes the client file at `path`; false when the file system refuses (read-only, folder, missing).
bool RemoveClientFile(const platform::FileSpace& files, const std::string& path);

} // namespace client_files
