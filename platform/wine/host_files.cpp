/*
 * Thin queries on host paths, passed on to places, with an empty path or a failed listing turned
 * into an empty result.
 */
#include "platform/host_files.h"

#include "../places/watched.h"

#include <algorithm>

namespace platform {

std::optional<struct stat> HostStat(const std::string& path) {
    return path.empty() ? std::nullopt : places::StatOf(path);
}

std::vector<std::string> HostFolderEntries(const std::string& folder, std::size_t maxEntries) {
    std::vector<std::string> names = places::NamesIn(folder).value_or(std::vector<std::string>());
    // Cut before sorting: over the limit, the names kept are those listed first, not the
    // alphabetically first.
    if (names.size() > maxEntries) {
        names.resize(maxEntries);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool OnStorageThatMayNotAnswer(const std::string& path) {
    return places::ThroughWatch(path);
}

} // namespace platform
