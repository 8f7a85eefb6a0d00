#include "launchers/launcher_records.h"
#include "launchers/prefix_choice.h"
#include "mapped_file.h"
#include "platform/errors.h"
#include "platform/place_watch.h"
#include "platform/registry.h"
#include "platform/wine_places.h"
#include "posix_handles.h"
#include "registry_view.h"
#include "wine_registry_file.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The values `lookups` in the registry file of `hive` in `prefix`, in one pass over the file; nothing when
// the file cannot be read.
std::optional<std::vector<std::optional<wine::RegValue>>>
ReadPrefixFile(const std::string& prefix, RegistryHive hive, std::span<const RegistryValueName> lookups) {
    const std::string path = prefix + (hive == RegistryHive::LocalMachine ? "/system.reg" : "/user.reg");
    if (!PlaceAnswers(path)) {
        return std::nullopt;
    }
    // O_NONBLOCK: a FIFO in place of the file must not hang the lookup; only a regular file counts.
    const wine::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::vector<wine::ValueLookup> asked;
    for (const RegistryValueName& lookup : lookups) {
        asked.push_back({lookup.keyPath, lookup.valueName});
    }
    // Wine replaces system.reg by renaming a new file over it, so the file opened here stays whole.
    const std::optional<wine::MappedFile> mapped = wine::MappedFile::Map(file.Get(), info, path.c_str());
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
    std::vector<std::optional<wine::RegValue>> values =
        mapped ? wine::FindValuesFor32BitProgram(mapped->Text(), asked)
               : wine::FindValuesFor32BitProgram(source, asked);
    if (failed) {
        return std::nullopt;
    }
    for (std::optional<wine::RegValue>& value : values) {
        if (value && value->data.empty()) {
            value.reset();
        }
    }
    return values;
}

bool IsString(const wine::RegValue& value) {
    return value.type == wine::kRegSz || value.type == wine::kRegExpandSz;
}

} // namespace

std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    const RegistryValueName lookup{keyPath, valueName};
    std::optional<wine::RegValue> value;
    wine::ChoosePrefix(SearchEnvironment::OfProcess(), [&](const std::string& prefix) {
        auto values = ReadPrefixFile(prefix, RegistryHive::LocalMachine, std::span(&lookup, 1));
        value = values ? std::move(values->front()) : std::nullopt;
        return value.has_value();
    });
    if (!value) {
        return {};
    }
    if (!IsString(*value)) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }
    return wine::RegStringToUtf8(value->data);
}

std::vector<RegistryRead> ReadPrefixValues(const std::string& prefix, RegistryHive hive,
                                           std::span<const RegistryValueName> lookups) {
    std::vector<RegistryRead> reads(lookups.size());
    const auto values = ReadPrefixFile(prefix, hive, lookups);
    if (!values) {
        return reads;
    }
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const std::optional<wine::RegValue>& value = (*values)[i];
        if (!value) {
            continue;
        }
        if (!IsString(*value)) {
            reads[i].kind = RegistryRead::Kind::WrongType;
            continue;
        }
        if (std::string text = wine::RegStringToUtf8(value->data); !text.empty()) {
            reads[i] = {RegistryRead::Kind::String, std::move(text)};
        }
    }
    return reads;
}

PrefixesToSearch FindPrefixesToSearch(const SearchEnvironment& env) {
    PrefixesToSearch list;
    if (!env.winePrefix.empty()) {
        list.prefixes.push_back({wine::WinePrefixOf(env), Launcher::Wine});
        list.namedByWinePrefix = true;
        return list;
    }
    wine::PrefixSearch search = wine::FindPrefixCandidates(env);
    for (const wine::PrefixCandidate& candidate : wine::NewestFirst(search.candidates)) {
        list.prefixes.push_back({candidate.path, candidate.launcher, candidate.otherSteamGame});
    }
    for (std::size_t i = 0; i < kLauncherCount; ++i) {
        list.searched.push_back({static_cast<Launcher>(i), search.perLauncher[i]});
    }
    list.launcherFiles = std::make_shared<const LauncherFiles>(LauncherFiles{env, std::move(search.seen)});
    return list;
}

std::vector<std::string> SteamLibraryFolders(const SearchEnvironment& env) {
    return wine::SteamLibraries(env);
}

UserFolders UserFoldersOf(const SearchEnvironment& env) {
    if (!env.home.starts_with('/')) {
        return {};
    }
    return {env.home, wine::DataHome(env)};
}

} // namespace platform
