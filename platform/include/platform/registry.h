#pragma once

#include <string>
#include <string_view>

namespace platform {

// The two registry roots the game is looked up in: the computer's (where installers write) and the user's.
enum class RegistryHive { LocalMachine, CurrentUser };

// Reads the string value `valueName` of the key HKEY_LOCAL_MACHINE\`keyPath` (no leading backslash).
// The registry is only read, afresh on every call. Returns "" when the key or the value is missing or
// its data is empty. REG_SZ and REG_EXPAND_SZ are returned as stored (never expanded), cut at the first
// NUL, in the narrow encoding of the host (the ANSI code page on Windows, UTF-8 elsewhere).
// Throws ERegistryException "Invalid data type for '<valueName>'" for a value of any other type, and
// "Failed to get data for '<valueName>'" when the value vanishes while it is read.
//
// Windows: the 32-bit view first (where the game's 32-bit installer writes), then the 64-bit view.
// Elsewhere: system.reg of the Wine prefix ($WINEPREFIX, else the newest prefix that holds the value); in a
// 64-bit prefix the Wow6432Node key first, then the plain one.
std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName);

// A registry value as a search reads it where it is one place among several: a value of another type is
// passed over like a missing one, but the player is told.
struct RegistryRead {
    enum class Kind { Missing, String, WrongType };
    Kind kind = Kind::Missing; // Missing also for a missing key, unreadable data and an empty string
    std::string text;          // the string, when Kind::String; never empty then

    bool operator==(const RegistryRead&) const = default;
};

// One value of one key, as a search asks for it.
struct RegistryValueName {
    std::string_view keyPath;
    std::string_view valueName;
};

} // namespace platform
