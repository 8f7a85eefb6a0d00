/*
 * Reads a host file whole, leaving the size limit to places::ReadWhole.
 */
#include "small_file.h"

#include "../places/watched.h"

namespace platform::wine {

std::optional<std::string> ReadSmallHostFile(const std::string& path, std::size_t maxBytes) {
    return places::ReadWhole(path, maxBytes);
}

} // namespace platform::wine
