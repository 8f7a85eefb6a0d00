/*
 * Looks up string values in a Wine prefix's system.reg or user.reg as a 32-bit program would see
 * them. Both public functions go through ReadPrefixFile, which opens the hive's file, answers the
 * lookups in one pass over mapped text or piecewise reads, and returns them in the order asked.
 * The callers then check types and decode UTF-16 to UTF-8: one throws on a value that is not a
 * string, the other marks that entry and carries on.
 */
#include "../places/watched.h"
#include "mapped_file.h"
#include "platform/errors.h"
#include "platform/prefix_registry.h"
#include "platform/registry.h"
#include "platform/search_environment.h"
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
ReadPrefixFile(const std::string& prefix, RegistryHive hive, std::span<const RegistryValueName> lookups,
               PlaceWatch* watch = nullptr) {
    const std::string path = prefix + (hive == RegistryHive::LocalMachine ? "/system.reg" : "/user.reg");
    places::HostFile file(watch, path);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    std::vector<wine::ValueLookup> asked;
    for (const RegistryValueName& lookup : lookups) {
        asked.push_back({lookup.keyPath, lookup.valueName});
    }
    // Wine replaces system.reg by renaming a new file over it, so the file opened here stays whole.
    const std::optional<wine::MappedFile> mapped = wine::MappedFile::Map(file.LocalFd(), path.c_str());
    // A failed read hands the scanner 0 bytes, which it takes for the end of the file; the flag
    // keeps a scan cut short from passing for a complete one.
    bool failed = false;
    const wine::ByteSource source = [&](std::span<char> buffer) -> std::size_t {
        const std::optional<std::size_t> count = file.Read(buffer);
        failed = failed || !count;
        return count.value_or(0);
    };
    std::vector<std::optional<wine::RegValue>> values =
        mapped ? wine::FindValuesFor32BitProgram(mapped->Text(), asked)
               : wine::FindValuesFor32BitProgram(source, asked);
    if (failed) {
        return std::nullopt;
    }
    // Malformed data comes back as an empty REG_NONE value. Dropping it here makes it count as
    // missing, so the callers' type checks don't report it as a wrong type.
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

// Wine's own rule for the prefix of a program that names none: $WINEPREFIX, else ~/.wine. The launchers'
// prefixes are the search's to find.
std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    const SearchEnvironment env = SearchEnvironment::OfProcess();
    const std::string prefix =
        env.winePrefix.empty() ? env.home + "/.wine" : WithoutTrailingSlashes(env.winePrefix);
    const RegistryValueName lookup{keyPath, valueName};
    auto values = ReadPrefixFile(prefix, RegistryHive::LocalMachine, std::span(&lookup, 1));
    const std::optional<wine::RegValue> value = values ? std::move(values->front()) : std::nullopt;
    // An unreadable file and a missing value look the same to the caller.
    if (!value) {
        return {};
    }
    if (!IsString(*value)) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }
    return wine::RegStringToUtf8(value->data);
}

std::vector<RegistryRead> ReadPrefixValues(const std::string& prefix, RegistryHive hive,
                                           std::span<const RegistryValueName> lookups, PlaceWatch* watch) {
    // Sized up front so that reads[i] answers lookups[i]; entries not filled in below keep their
    // default state, also when the file cannot be read.
    std::vector<RegistryRead> reads(lookups.size());
    const auto values = ReadPrefixFile(prefix, hive, lookups, watch);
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
        // A stored "" is two zero bytes, so it passes the empty-data filter yet decodes to no
        // text; its entry stays as if the value were missing.
        if (std::string text = wine::RegStringToUtf8(value->data); !text.empty()) {
            reads[i] = {RegistryRead::Kind::String, std::move(text)};
        }
    }
    return reads;
}

} // namespace platform
