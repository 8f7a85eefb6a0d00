#pragma once

#include "platform/place_watch.h"

#include <string>
#include <string_view>

// Where the Wine prefix is and how a Windows path maps into it, as Wine itself decides.
namespace platform::wine {

// Maps a Windows path to the host file system of `prefix`, as Wine does: the drive letter through
// <prefix>/dosdevices/<letter>:, backslashes to slashes, "." and ".." resolved the Windows way (".."
// never climbs above the drive's root), each component matched ignoring case when the exact name is
// missing (exact name first, then the first case-insensitive match). A path that starts with "/" is
// already a host path. Returns "" for a path that cannot be mapped (no drive, unknown drive).
std::string ToHostPath(std::string_view windowsPath, const std::string& prefix, PlaceWatch* watch = nullptr);

} // namespace platform::wine
