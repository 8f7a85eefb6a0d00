#include "wine_prefix.h"

#include "../places/watched.h"
#include "ascii_case.h"
#include "platform/place_watch.h"
#include "posix_handles.h"

#include <dirent.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace platform::wine {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Windows resolves "." and ".." on the text of the path, before the file system sees it, and ".." stops at
// the drive's root; doubled separators collapse. Doing the same here also keeps the result inside the drive.
std::vector<std::string_view> NormalisedComponents(std::string_view rest) {
    std::vector<std::string_view> components;
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end])) {
            ++end;
        }
        const std::string_view component = rest.substr(0, end);
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        components.push_back(component);
    }
    return components;
}

// The host folder behind dosdevices/<letter>:, with its links resolved (c: is usually the relative link
// ../drive_c, z: the link to /); "" when the prefix has no such drive or its target is gone.
std::string DriveRoot(char letter, const std::string& prefix) {
    const std::string entry = prefix + "/dosdevices/" + AsciiLower(letter) + ":";
    return places::RealPathOf(entry);
}

void AppendComponent(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
}

bool EntryExists(const std::string& path) {
    return places::LinkStatOf(path).has_value();
}

// As Wine does on a case-sensitive file system: the first entry in readdir order whose name equals `name`
// ignoring case.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
    const std::optional<std::vector<std::string>> names = places::NamesIn(folder);
    if (!names) {
        return std::nullopt;
    }
    for (const std::string& entry : *names) {
        if (EqualIgnoringAsciiCase(entry, name)) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace

std::string ToHostPath(std::string_view windowsPath, const std::string& prefix) {
    // A path ends at its first NUL, as for the Windows file functions. Past it, a component such as "..\0x"
    // would escape the ".." rule here and still reach the system calls as "..", above the drive's root.
    windowsPath = windowsPath.substr(0, windowsPath.find('\0'));
    if (windowsPath.starts_with('/')) {
        return std::string(windowsPath);
    }
    if (windowsPath.size() < 2 || !IsAsciiLetter(windowsPath[0]) || windowsPath[1] != ':') {
        return {};
    }
    std::string host = DriveRoot(windowsPath[0], prefix);
    if (host.empty()) {
        return {};
    }
    // Below a missing folder nothing can exist, so the rest keeps the names as given: a later create makes
    // them.
    bool folderExists = true;
    for (const std::string_view component : NormalisedComponents(windowsPath.substr(2))) {
        std::string next = host;
        AppendComponent(next, component);
        if (folderExists && !EntryExists(next)) {
            if (const std::optional<std::string> match = FindIgnoringCase(host, component)) {
                next = host;
                AppendComponent(next, *match);
            } else {
                folderExists = false;
            }
        }
        host = std::move(next);
    }
    return host;
}

} // namespace platform::wine
