#include "small_file.h"

#include "../places/watched.h"

namespace platform::wine {

std::optional<std::string> ReadSmallHostFile(PlaceWatch* watch, const std::string& path,
                                             std::size_t maxBytes) {
    return places::ReadWhole(watch, path, maxBytes);
}

} // namespace platform::wine
