#include "registry_view.h"

#include "wine_registry_file.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Apart from the rest of the Wine backend, so that what uses only the 32-bit view (its fuzz target) does
// not link the prefix search.
namespace platform::wine {

namespace {

// The keys a 32-bit program looks in: the Wow6432Node key first, when the key lies under Software in a
// 64-bit prefix, then the plain key. Made per lookup, so kept off the heap but for the one path it builds.
class KeysFor32BitProgram {
public:
    explicit KeysFor32BitProgram(std::string_view keyPath) {
        std::string_view rest = keyPath;
        const std::string_view first = NextKeyComponent(rest);
        std::string_view afterFirst = rest;
        const std::string_view second = NextKeyComponent(afterFirst);
        if (!first.empty() && SameKeyName(first, "Software") &&
            (second.empty() || !SameKeyName(second, "Wow6432Node"))) {
            wowPath_.reserve(keyPath.size() + 12);
            wowPath_ += first;
            wowPath_ += "\\Wow6432Node";
            for (std::string_view part; !(part = NextKeyComponent(rest)).empty();) {
                wowPath_ += '\\';
                wowPath_ += part;
            }
            paths_[count_++] = wowPath_;
        }
        paths_[count_++] = keyPath;
    }
    KeysFor32BitProgram(const KeysFor32BitProgram&) = delete; // the views point into wowPath_
    KeysFor32BitProgram& operator=(const KeysFor32BitProgram&) = delete;
    KeysFor32BitProgram(KeysFor32BitProgram&&) = delete;
    KeysFor32BitProgram& operator=(KeysFor32BitProgram&&) = delete;
    ~KeysFor32BitProgram() = default;

    std::span<const std::string_view> Paths() const { return {paths_.data(), count_}; }

private:
    std::string wowPath_;
    std::array<std::string_view, 2> paths_;
    std::size_t count_ = 0;
};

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
    const KeysFor32BitProgram keys(keyPath);
    return ValueFor32BitProgram(ScanRegistryText(fileText, keys.Paths(), valueName));
}

std::optional<RegValue> FindValueFor32BitProgram(const ByteSource& file, std::string_view keyPath,
                                                 std::string_view valueName) {
    const KeysFor32BitProgram keys(keyPath);
    return ValueFor32BitProgram(ScanRegistry(file, keys.Paths(), valueName));
}

namespace {

// `scan` runs the one pass over the keys and value names it is given.
template <typename Scan>
std::vector<std::optional<RegValue>> LookUpFor32BitProgram(std::span<const ValueLookup> lookups,
                                                           const Scan& scan) {
    if (lookups.size() > kMaxScanKeys / 2) {
        throw std::invalid_argument("too many registry lookups for one pass");
    }
    // The keys of every lookup, one after the other, and where each lookup's keys begin.
    std::vector<std::unique_ptr<KeysFor32BitProgram>> keys;
    std::array<std::string_view, kMaxScanKeys> paths;
    std::array<std::string_view, kMaxScanKeys> names;
    std::array<std::size_t, kMaxScanKeys / 2 + 1> begin{};
    std::size_t count = 0;
    for (std::size_t l = 0; l < lookups.size(); ++l) {
        keys.push_back(std::make_unique<KeysFor32BitProgram>(lookups[l].keyPath));
        begin[l] = count;
        for (const std::string_view path : keys.back()->Paths()) {
            paths[count] = path;
            names[count++] = lookups[l].valueName;
        }
    }
    begin[lookups.size()] = count;
    const RegistryScan all = scan(std::span(paths.data(), count), std::span(names.data(), count));
    std::vector<std::optional<RegValue>> answers;
    for (std::size_t l = 0; l < lookups.size(); ++l) {
        // The lookup's own part of the scan: its keys, in its order.
        RegistryScan own;
        own.win64 = all.win64;
        own.values = PerKey<std::optional<RegValue>>(begin[l + 1] - begin[l]);
        own.keysFound = PerKey<bool>(begin[l + 1] - begin[l]);
        for (std::size_t k = begin[l]; k < begin[l + 1]; ++k) {
            own.values[k - begin[l]] = all.values[k];
            own.keysFound[k - begin[l]] = all.keysFound[k];
        }
        answers.push_back(ValueFor32BitProgram(std::move(own)));
    }
    return answers;
}

} // namespace

std::vector<std::optional<RegValue>> FindValuesFor32BitProgram(const ByteSource& file,
                                                               std::span<const ValueLookup> lookups) {
    return LookUpFor32BitProgram(
        lookups, [&file](auto paths, auto names) { return ScanRegistryValues(file, paths, names); });
}

std::vector<std::optional<RegValue>> FindValuesFor32BitProgram(std::string_view fileText,
                                                               std::span<const ValueLookup> lookups) {
    return LookUpFor32BitProgram(lookups, [fileText](auto paths, auto names) {
        return ScanRegistryTextValues(fileText, paths, names);
    });
}

} // namespace platform::wine
