#pragma once

#include "wine_registry_file.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The registry as a 32-bit program sees it in a Wine prefix: the game's installer is one, so its key is
// where a 32-bit program would have written it.
namespace platform::wine {

// The value as a 32-bit program finds it: in a 64-bit prefix a key under Software is looked up in
// Software\Wow6432Node when that key exists, otherwise in its plain place; in a 32-bit prefix only in
// its plain place.
std::optional<RegValue> FindValueFor32BitProgram(std::string_view fileText, std::string_view keyPath,
                                                 std::string_view valueName);

// The same for a file read piece by piece (see ScanRegistry).
std::optional<RegValue> FindValueFor32BitProgram(const ByteSource& file, std::string_view keyPath,
                                                 std::string_view valueName);

struct ValueLookup {
    std::string_view keyPath;
    std::string_view valueName;
};

// Several lookups (at most kMaxScanKeys / 2) in one pass over a file: each answer as
// FindValueFor32BitProgram gives it.
std::vector<std::optional<RegValue>> FindValuesFor32BitProgram(const ByteSource& file,
                                                               std::span<const ValueLookup> lookups);

// The same over a file's text held whole (see ScanRegistryText).
std::vector<std::optional<RegValue>> FindValuesFor32BitProgram(std::string_view fileText,
                                                               std::span<const ValueLookup> lookups);

} // namespace platform::wine
