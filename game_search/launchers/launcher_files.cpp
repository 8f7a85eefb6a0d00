/*
 * Turns what launchers' files and folders say into prefixes and paths the search can use. A
 * launcher's search builds its base folders from the environment, lists or reads what lies there,
 * draws values out of the YAML and offers the resulting folders to one collector, which holds the
 * duplicate check and the cap for the whole run. Failures travel as empty strings, empty optionals
 * or undefined nodes, so callers can chain these steps and test only the end.
 */
#include "launcher_search.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "yaml_text.h"

#include <sys/stat.h>

namespace game_search::launchers {

// The result says whether the folder is a prefix, not whether it was added: a duplicate, or one
// met when the list is full, still gives true.
bool PrefixCollector::Offer(const std::string& folder, const Launcher& launcher, bool otherSteamGame) {
    const std::optional<struct stat> info = platform::HostStat(watch_, folder);
    const std::optional<struct stat> reg =
        info && S_ISDIR(info->st_mode) ? platform::HostStat(watch_, folder + "/system.reg") : std::nullopt;
    if (!reg || !S_ISREG(reg->st_mode)) {
        return false;
    }
    // Device and inode identify the folder, so two paths that reach the same one count once.
    // Full() comes first so that a folder turned away at the cap is not marked as seen.
    if (!Full() && seen_.emplace(info->st_dev, info->st_ino).second) {
        candidates_.push_back({folder, &launcher, reg->st_mtim, otherSteamGame});
    }
    return true;
}

void PrefixCollector::OfferEach(const std::string& parent, const Launcher& launcher,
                                std::vector<std::string>* taken) {
    for (const std::string& name : FolderEntries(watch_, parent)) {
        if (Full()) {
            return;
        }
        std::string folder = Join(parent, name);
        // `taken` also gets prefixes that an earlier launcher already holds, since Offer is true
        // for those too.
        if (Offer(folder, launcher) && taken != nullptr) {
            taken->push_back(std::move(folder));
        }
    }
}

void PrefixCollector::OfferOrPfx(const std::string& folder, const Launcher& launcher) {
    if (!Offer(folder, launcher)) {
        Offer(folder + "/pfx", launcher);
    }
}

// "/games//x/" becomes "/games/x", while "/" has no parts and gives "". A NUL is refused because
// system calls would end the path there.
std::string CleanAbsolute(const std::string& path) {
    if (!path.starts_with('/') || path.find('\0') != std::string::npos) {
        return {};
    }
    std::string clean;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find('/', at);
        end = end == std::string::npos ? path.size() : end;
        const std::string_view part(path.data() + at, end - at);
        at = end + 1;
        if (part == "." || part == "..") {
            return {};
        }
        if (!part.empty()) {
            clean.append("/").append(part);
        }
    }
    return clean;
}

// "/g/x.exe" gives "/g"; "/x.exe" gives "", as its folder would be the root.
std::string FolderOf(const std::string& file) {
    const std::string clean = CleanAbsolute(file);
    const std::size_t slash = clean.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : clean.substr(0, slash);
}

namespace {

// The XDG rule: a value that is unset, empty or not absolute gives way to the default.
std::string XdgFolder(const std::string& value, const std::string& home, std::string_view fallback) {
    return value.starts_with('/') ? platform::WithoutTrailingSlashes(value) : home + std::string(fallback);
}

} // namespace

std::string DataHome(const platform::SearchEnvironment& env) {
    return XdgFolder(env.xdgDataHome, env.home, "/.local/share");
}

std::string ConfigHome(const platform::SearchEnvironment& env) {
    return XdgFolder(env.xdgConfigHome, env.home, "/.config");
}

// Unlike CleanAbsolute, this keeps "." and ".." components. "~bob/x" is not expanded, so the check
// for a leading slash turns it into "".
std::string ExpandHome(std::string value, const std::string& home) {
    if (value == "~" || value.starts_with("~/")) {
        value = home + value.substr(1);
    }
    for (const std::string_view name : {"${HOME}", "$HOME"}) {
        // The search resumes after the inserted home, so a home that itself contains the name
        // cannot be expanded for ever.
        for (std::size_t at = value.find(name); at != std::string::npos;
             at = value.find(name, at + home.size())) {
            value.replace(at, name.size(), home);
        }
    }
    if (!value.starts_with('/') || value.find('\0') != std::string::npos) {
        return {};
    }
    return platform::WithoutTrailingSlashes(std::move(value));
}

std::string Join(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append("/").append(name);
    return path;
}

// The name must be longer than the suffix: a file called just ".yml" does not match.
bool HasSuffix(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.ends_with(suffix);
}

bool IsFolder(platform::PlaceWatch* watch, const std::string& path) {
    const std::optional<struct stat> info = platform::HostStat(watch, path);
    return info && S_ISDIR(info->st_mode);
}

bool IsRegularFile(platform::PlaceWatch* watch, const std::string& path) {
    const std::optional<struct stat> info = platform::HostStat(watch, path);
    return info && S_ISREG(info->st_mode);
}

std::vector<std::string> FolderEntries(platform::PlaceWatch* watch, const std::string& folder) {
    return platform::HostFolderEntries(watch, folder, kMaxFolderEntries);
}

std::optional<std::string> ReadConfigFile(platform::PlaceWatch* watch, const std::string& path) {
    return platform::ReadSmallFile(path, kMaxConfigBytes, watch);
}

YAML::Node YamlMap(const std::string& text) {
    try {
        YAML::Node document = YAML::Load(text);
        if (document.IsMap()) {
            return document;
        }
    } catch (const YAML::Exception&) {
        // Not YAML: the file is passed over.
    }
    return YAML::Node(YAML::NodeType::Undefined);
}

// Looking up a missing key gives a node whose type checks throw. Catching that here lets a lookup
// inside an absent section come out as undefined.
YAML::Node YamlAt(const YAML::Node& map, const char* key) {
    try {
        return map.IsMap() ? map[key] : YAML::Node(YAML::NodeType::Undefined);
    } catch (const YAML::Exception&) {
        return YAML::Node(YAML::NodeType::Undefined);
    }
}

std::string YamlScalar(const YAML::Node& map, const char* key) {
    try {
        const YAML::Node node = YamlAt(map, key);
        // IsDefined must come first, since IsScalar throws on the node of a missing key. A key
        // with no value is null, not a scalar, and gives "".
        return node.IsDefined() && node.IsScalar() ? node.Scalar() : std::string();
    } catch (const YAML::Exception&) {
        return {};
    }
}

} // namespace game_search::launchers
