#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File system services. Every path here is a Windows-style path as the program builds it
// (C:\Games\UT\System\KorboClient222.ini); outside Windows it is mapped to the host file system
// inside the Wine prefix, so callers never see host paths.
namespace platform {

// Names (without folder) of all entries of `folder` whose names match the wildcard `pattern`
// ('*' and '?'), ignoring case: files, folders, hidden and system entries alike, in the order the
// file system returns them. A missing or unreadable folder gives an empty list.
std::vector<std::string> FindFiles(const std::string& folder, const std::string& pattern);

// Compares two names as Windows orders them for display, ignoring case: <0, 0 or >0.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// True when a file (not a folder) exists at `path`.
bool FileExists(const std::string& path);

// Deletes the file at `path` as Windows' DeleteFile does: false for a folder, a missing file or a
// read-only file (outside Windows: one with no write permission bit), never an exception.
bool RemoveFile(const std::string& path);

// The whole content of the file at `path`, read while others may only read it.
// Throws EFOpenError "Cannot open file <path>" when it cannot be opened or read.
std::string ReadFileContents(const std::string& path);

// The whole of a small settings file of others' (a launcher's list, a manifest): nullopt for a missing or
// unreadable file, a folder, a device or pipe, or one larger than `maxBytes`. Never blocks, never throws.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Replaces the content of the file at `path` with `data`, or creates it. The data goes to a new file
// beside the target that replaces the target only once it is completely written, so a failure never
// leaves a partial target behind. An existing target keeps its permissions; a symbolic link keeps
// pointing at the file, which is replaced.
// Throws EFCreateError "Cannot create file <path>" when the target cannot be created or replaced (a
// read-only file, a folder, a missing or unwritable folder; the target is left alone) and
// EWriteError "Stream write error" when the data cannot be completely written (disk full).
void ReplaceFileContents(const std::string& path, std::string_view data);

} // namespace platform
