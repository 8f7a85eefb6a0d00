#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>

// Windows only: the places beside the computer's registry key where the game may be.
namespace platform {

// Which views of the registry a value is looked up in (they differ on 64-bit Windows only).
enum class RegistryViews { Both32First, Only32 };

// The string value `valueName` of `hive`\`keyPath`: the 32-bit view first, then (for Both32First) the
// 64-bit view. nullopt for a key or value that is missing or unreadable, empty data or a value that is no
// string; never throws.
std::optional<std::string> ReadRegistryString(RegistryHive hive, RegistryViews views,
                                              const std::string& keyPath, const std::string& valueName);

// The folder this program was started from, without a trailing backslash; "" when Windows cannot say.
std::string ProgramFolder();

// The folder an environment variable such as SystemDrive names, without a trailing backslash; "" when it is
// unset or empty.
std::string EnvironmentFolder(const char* name);

} // namespace platform
