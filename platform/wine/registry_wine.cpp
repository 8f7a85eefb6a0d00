#include "launchers/prefix_choice.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/registry_origin.h"
#include "posix_handles.h"
#include "registry_view.h"
#include "wine_prefix.h"
#include "wine_registry_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace wine {

namespace {

// The key path in the 32-bit view of a 64-bit prefix, when the key lies under Software.
std::optional<std::string> Wow6432NodePath(std::string_view keyPath) {
    const std::vector<std::string_view> parts = SplitKeyPath(keyPath);
    if (parts.empty() || !SameKeyName(parts[0], "Software") ||
        (parts.size() > 1 && SameKeyName(parts[1], "Wow6432Node"))) {
        return std::nullopt;
    }
    std::string path;
    path.reserve(keyPath.size() + 12);
    path += parts[0];
    path += "\\Wow6432Node";
    for (std::size_t i = 1; i < parts.size(); ++i) {
        path += '\\';
        path += parts[i];
    }
    return path;
}

// The Wow6432Node key first, when there is one, then the plain key.
std::vector<std::string> KeysFor32BitProgram(std::string_view keyPath) {
    std::vector<std::string> paths;
    paths.reserve(2);
    if (auto wowPath = Wow6432NodePath(keyPath)) {
        paths.push_back(std::move(*wowPath));
    }
    paths.emplace_back(keyPath);
    return paths;
}

// Only a 64-bit prefix has a 32-bit view to prefer. As on Windows, the plain key is the fallback for a
// missing key, not for a missing value: a 32-bit key without the value means the value is not there.
std::optional<RegValue> ValueFor32BitProgram(RegistryScan scan) {
    if (scan.win64 && scan.keysFound.front()) {
        return std::move(scan.values.front());
    }
    return std::move(scan.values.back());
}

} // namespace

std::optional<RegValue> FindValueFor32BitProgram(std::string_view fileText, std::string_view keyPath,
                                                 std::string_view valueName) {
    return ValueFor32BitProgram(ScanRegistryText(fileText, KeysFor32BitProgram(keyPath), valueName));
}

std::optional<RegValue> FindValueFor32BitProgram(const ByteSource& file, std::string_view keyPath,
                                                 std::string_view valueName) {
    return ValueFor32BitProgram(ScanRegistry(file, KeysFor32BitProgram(keyPath), valueName));
}

} // namespace wine

namespace {

// The value in `prefix`'s system.reg, or nullopt when the file cannot be read or does not hold it.
std::optional<wine::RegValue> ReadPrefixValue(const std::string& prefix, const std::string& keyPath,
                                              const std::string& valueName) {
    // O_NONBLOCK: a FIFO in place of the file must not hang the lookup; only a regular file counts.
    const wine::FileDescriptor file(
        open((prefix + "/system.reg").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Wine replaces system.reg by renaming a new file over it, so the file opened here stays whole.
    bool failed = false;
    const wine::ByteSource source = [&](std::span<char> buffer) -> std::size_t {
        for (;;) {
            const ssize_t count = read(file.Get(), buffer.data(), buffer.size());
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                failed = true;
                return 0;
            }
        }
    };
    std::optional<wine::RegValue> value = wine::FindValueFor32BitProgram(source, keyPath, valueName);
    if (failed || !value || value->data.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    std::optional<wine::RegValue> value;
    wine::PrefixChoice choice =
        wine::ChoosePrefix(wine::HomeEnvironment::FromProcess(), [&](const std::string& prefix) {
            value = ReadPrefixValue(prefix, keyPath, valueName);
            return value.has_value();
        });
    wine::RememberPrefixChoice(std::move(choice));
    if (!value) {
        return {};
    }
    if (value->type != wine::kRegSz && value->type != wine::kRegExpandSz) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }
    std::string text = wine::RegStringToUtf8(value->data);
    wine::RememberPrefixValue(text);
    return text;
}

RegistryOrigin LastRegistryOrigin() {
    const wine::PrefixChoice& choice = wine::LastPrefixChoice();
    RegistryOrigin origin;
    origin.found = choice.holdsValue;
    origin.value = choice.value;
    if (choice.namedByWinePrefix) {
        origin.prefix = choice.prefix;
        origin.launcher = "WINEPREFIX";
        return origin;
    }
    if (choice.holdsValue) {
        origin.prefix = choice.prefix;
        origin.launcher = wine::LauncherName(choice.launcher);
    }
    for (std::size_t i = 0; i < wine::kLauncherCount; ++i) {
        origin.searched.push_back(
            {std::string(wine::LauncherName(static_cast<wine::Launcher>(i))), choice.search.perLauncher[i]});
    }
    return origin;
}

} // namespace platform
