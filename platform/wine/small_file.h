#pragma once

#include "platform/place_watch.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform::wine {

// The whole of a regular file of at most `maxBytes` at the host path `path`; nullopt for anything else
// (missing, unreadable, a folder, a FIFO or device, larger). Never blocks on a FIFO.
std::optional<std::string> ReadSmallHostFile(PlaceWatch* watch, const std::string& path,
                                             std::size_t maxBytes);

} // namespace platform::wine
