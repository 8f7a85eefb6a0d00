#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>

// Windows only: the places beside the computer's registry key where the game may be.
namespace platform {

// Which views of the registry a value is looked up in (they differ on 64-bit Windows only).
enum class RegistryViews { Both32First, Only32 };

// The value `valueName` of `hive`\`keyPath`: the 32-bit view first, then (for Both32First) the 64-bit
// view, the first that holds a string. Missing for a key or value that is missing or unreadable and for
// empty data; WrongType when a view holds a value of another type and none a string. Never throws.
RegistryRead ReadRegistryValue(RegistryHive hive, RegistryViews views, const std::string& keyPath,
                               const std::string& valueName);

// The folder an environment variable such as SystemDrive names, without a trailing backslash; "" when it is
// unset or empty.
std::string EnvironmentFolder(const char* name);

} // namespace platform
