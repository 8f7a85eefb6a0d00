#pragma once

#include "platform/place_watch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File system services. Every path here is a Windows-style path as the program builds it
// (C:\Games\UT\System\KorboClient222.ini); outside Windows it is mapped to the host file system
// through the Wine prefix that the FileSpace names, so callers never see host paths.
namespace platform {

// How the program's paths reach files, decided once by the search for the game and handed to every file
// operation. On Windows paths are the computer's own. On Linux a drive-letter path maps through the
// drives of `winePrefix` (no drive at all when it is empty), and a path that starts with "/" is this
// computer's as it stands.
struct FileSpace {
    std::string winePrefix;

    bool operator==(const FileSpace&) const = default;
};

// `folder` + "\" + `name`, with no normalisation of separators; outside Windows a folder of this
// computer's (it starts with "/") is joined with "/".
std::string JoinPath(const std::string& folder, const std::string& name);

// The search's calls below are handed its PlaceWatch, so that storage which does not answer holds nothing
// up; the window's commands hand none.

// The folder `path` names on this computer ("" when it cannot be mapped): for the player to see.
std::string HostPathOf(const FileSpace& space, const std::string& path, PlaceWatch* watch = nullptr);

// Names (without folder) of all entries of `folder` whose names match the wildcard `pattern`
// ('*' and '?'), ignoring case: files, folders, hidden and system entries alike, in the order the
// file system returns them. A missing or unreadable folder gives an empty list.
std::vector<std::string> FindFiles(const FileSpace& space, const std::string& folder,
                                   const std::string& pattern, PlaceWatch* watch = nullptr);

// The folder this program was started from, without a trailing separator; "" when the system cannot say.
std::string ProgramFolder();

// Compares two names as Windows orders them for display, ignoring case: <0, 0 or >0.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// True when a file (not a folder) exists at `path`.
bool FileExists(const FileSpace& space, const std::string& path, PlaceWatch* watch = nullptr);

// True when a folder exists at `path`.
bool FolderExists(const FileSpace& space, const std::string& path, PlaceWatch* watch = nullptr);

// Deletes the file at `path` as Windows' DeleteFile does: false for a folder, a missing file or a
// read-only file (outside Windows: one with no write permission bit), never an exception.
bool RemoveFile(const FileSpace& space, const std::string& path);

// The whole content of the file at `path`, read while others may only read it.
// Throws EFOpenError "Cannot open file <path>" when it cannot be opened or read.
std::string ReadFileContents(const FileSpace& space, const std::string& path);

// The whole of a small settings file of others' (a launcher's list, a manifest): nullopt for a missing or
// unreadable file, a folder, a device or pipe, or one larger than `maxBytes`. Never blocks, never throws.
// Outside Windows `path` is this computer's (it starts with "/").
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes,
                                         PlaceWatch* watch = nullptr);

// Replaces the content of the file at `path` with `data`, or creates it. The data goes to a new file
// beside the target that replaces the target only once it is completely written. After any failure the
// target's name holds its old bytes or the new ones, whole, with its attributes; a temporary file is removed
// only then. An existing target keeps its permissions; a symbolic link keeps pointing at the file, which is
// replaced.
// Throws EFCreateError "Cannot create file <path>" when the target cannot be created or replaced (a
// read-only file, a folder, a missing or unwritable folder; the target is left alone) and
// EWriteError "Stream write error" when the data cannot be completely written (disk full). Should the
// system refuse every way of putting a name back on Windows, EFCreateError "Cannot create file <path>; its
// new content is in <temporary file>" says where the new bytes are, and the old ones are kept beside them.
void ReplaceFileContents(const FileSpace& space, const std::string& path, std::string_view data);

} // namespace platform
