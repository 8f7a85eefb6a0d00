#include "launchers/prefix_choice.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/registry_origin.h"
#include "platform/wine_places.h"
#include "posix_handles.h"
#include "registry_answers.h"
#include "registry_view.h"
#include "wine_prefix.h"
#include "wine_registry_file.h"

#include <cerrno>
#include <ctime>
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

// The value in the registry file of `hive` in `prefix`, or nullopt when the file cannot be read or does not
// hold it.
std::optional<wine::RegValue> ReadPrefixValue(const std::string& prefix, RegistryHive hive,
                                              const std::string& keyPath, const std::string& valueName) {
    const std::string fileName = hive == RegistryHive::LocalMachine ? "system.reg" : "user.reg";
    const std::string path = prefix + "/" + fileName;
    timespec readStarted{};
    clock_gettime(CLOCK_REALTIME, &readStarted);
    // O_NONBLOCK: a FIFO in place of the file must not hang the lookup; only a regular file counts.
    const wine::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    wine::RegistryAnswers& answers = wine::RegistryAnswers::OfProcess();
    const wine::FileIdentity identity = wine::IdentityOf(info);
    if (const std::optional<wine::RegValue>* known = answers.Find(path, identity, keyPath, valueName)) {
        return *known;
    }
    // The lookup asked for, and one more the program is known to make in this file next.
    std::vector<wine::ValueLookup> lookups{{keyPath, valueName}};
    for (const wine::RegistryAnswers::Lookup& expected : answers.Expected(fileName)) {
        if (lookups.size() < wine::kMaxScanKeys / 2 &&
            (expected.keyPath != keyPath || expected.valueName != valueName)) {
            lookups.push_back({expected.keyPath, expected.valueName});
        }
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
    std::vector<std::optional<wine::RegValue>> values = wine::FindValuesFor32BitProgram(source, lookups);
    if (failed) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        if (values[i] && values[i]->data.empty()) {
            values[i].reset();
        }
        answers.Remember(path, identity, lookups[i].keyPath, lookups[i].valueName, values[i], readStarted);
    }
    return std::move(values.front());
}

} // namespace

std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    std::optional<wine::RegValue> value;
    wine::PrefixChoice choice =
        wine::ChoosePrefix(wine::HomeEnvironment::FromProcess(), [&](const std::string& prefix) {
            value = ReadPrefixValue(prefix, RegistryHive::LocalMachine, keyPath, valueName);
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

PrefixesToSearch PrefixesLastSearched() {
    const wine::PrefixChoice& choice = wine::LastPrefixChoice();
    PrefixesToSearch list;
    if (choice.namedByWinePrefix) {
        list.prefixes.push_back({choice.prefix, "WINEPREFIX"});
        list.namedByWinePrefix = true;
        return list;
    }
    const wine::PrefixSearch& search = choice.search;
    for (const wine::PrefixCandidate& candidate : wine::NewestFirst(search.candidates)) {
        list.prefixes.push_back({candidate.path, std::string(wine::LauncherName(candidate.launcher))});
    }
    for (std::size_t i = 0; i < wine::kLauncherCount; ++i) {
        list.searched.push_back(
            {std::string(wine::LauncherName(static_cast<wine::Launcher>(i))), search.perLauncher[i]});
    }
    return list;
}

std::optional<std::string> ReadPrefixString(const std::string& prefix, RegistryHive hive,
                                            const std::string& keyPath, const std::string& valueName) {
    const std::optional<wine::RegValue> value = ReadPrefixValue(prefix, hive, keyPath, valueName);
    if (!value || (value->type != wine::kRegSz && value->type != wine::kRegExpandSz)) {
        return std::nullopt;
    }
    std::string text = wine::RegStringToUtf8(value->data);
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

void MapFilesThrough(const SearchPrefix& prefix) {
    wine::PrefixChoice choice = wine::LastPrefixChoice();
    choice.prefix = prefix.path;
    choice.namedByWinePrefix = prefix.launcher == "WINEPREFIX";
    for (std::size_t i = 0; i < wine::kLauncherCount; ++i) {
        if (wine::LauncherName(static_cast<wine::Launcher>(i)) == prefix.launcher) {
            choice.launcher = static_cast<wine::Launcher>(i);
        }
    }
    choice.holdsValue = true;
    wine::RememberPrefixChoice(std::move(choice));
}

void AlsoLookUpInEveryPrefix(RegistryHive hive, const std::string& keyPath, const std::string& valueName) {
    wine::RegistryAnswers::OfProcess().Expect(hive == RegistryHive::LocalMachine ? "system.reg" : "user.reg",
                                              {keyPath, valueName});
}

void ForgetFoundPrefix() {
    wine::PrefixChoice choice = wine::LastPrefixChoice();
    if (!choice.namedByWinePrefix) {
        choice.prefix.clear();
    }
    choice.holdsValue = false;
    choice.value.clear();
    wine::RememberPrefixChoice(std::move(choice));
}

std::vector<std::string> SteamLibraryFolders() {
    return wine::SteamLibraries(wine::HomeEnvironment::FromProcess());
}

UserFolders UserFoldersOfProcess() {
    const wine::HomeEnvironment env = wine::HomeEnvironment::FromProcess();
    if (!env.home.starts_with('/')) {
        return {};
    }
    return {env.home, wine::DataHome(env)};
}

} // namespace platform
