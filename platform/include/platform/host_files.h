#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

// Linux: what the search looks at of this computer's own folders beside ReadSmallFile (the folders where the
// launchers keep prefixes and records), each call through the thread's PlaceWatch, so that storage which does
// not answer holds nothing up.
namespace platform {

// stat(2) of `path`: nothing when it is missing, unreadable or on storage that did not answer.
std::optional<struct stat> HostStat(const std::string& path);

// The names in `folder` without "." and "..": the first `maxEntries` that the file system gives, sorted so
// that the order does not depend on the file system; none for a folder that cannot be listed.
std::vector<std::string> HostFolderEntries(const std::string& folder, std::size_t maxEntries);

// Whether `path` lies on storage that may not answer, where a library that reads the file itself (SQLite)
// could wait for ever: such a file is read whole with ReadSmallFile first.
bool OnStorageThatMayNotAnswer(const std::string& path);

} // namespace platform
