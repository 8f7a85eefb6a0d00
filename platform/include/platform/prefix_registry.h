#pragma once

#include "platform/registry.h"

#include <span>
#include <string>
#include <vector>

// Linux: the registry of one Wine prefix, read from its files as wineserver loads them.
namespace platform {

// The values `lookups` of the registry of `prefix` (system.reg for the computer, user.reg for the user), as a
// 32-bit program sees them, in one pass over the file: a missing or unreadable file gives Missing for each.
// Never throws.
std::vector<RegistryRead> ReadPrefixValues(const std::string& prefix, RegistryHive hive,
                                           std::span<const RegistryValueName> lookups);

} // namespace platform
