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
