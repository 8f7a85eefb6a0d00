#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Linux only: where the registry that ReadLocalMachineString read lies on this computer. Windows has one
// registry; here each Wine prefix has its own, and the program chooses one.
namespace platform {

struct LauncherPrefixes {
    std::string
        launcher; // "Wine" (~/.wine), "Lutris", "Steam", "Heroic", "Bottles", "PlayOnLinux", "winetricks"
    std::size_t prefixes = 0; // how many prefixes of its were searched
};

struct RegistryOrigin {
    std::string prefix;                     // the prefix read; "" when no prefix held the value
    std::string launcher;                   // the launcher that named it, or "WINEPREFIX"
    bool found = false;                     // the prefix holds the value
    std::string value;                      // the string read (UTF-8), when it was one
    std::vector<LauncherPrefixes> searched; // every launcher, in the order searched (empty for WINEPREFIX)
};

// Where the last ReadLocalMachineString looked and what it chose.
RegistryOrigin LastRegistryOrigin();

// The host path of a Windows path, mapped as the file functions map it (through the prefix of the last
// registry read); "" when it cannot be mapped.
std::string HostPathOf(const std::string& windowsPath);

} // namespace platform
