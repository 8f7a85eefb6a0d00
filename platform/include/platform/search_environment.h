#pragma once

#include <string>

namespace platform {

// What the search reads of the process's environment. Read once on the program's first thread, before any
// other starts, and handed to the search as a value: the window's toolkit changes the environment while it
// starts, and reading it meanwhile on another thread is a data race.
struct SearchEnvironment {
#ifdef _WIN32
    std::string systemDrive;     // %SystemDrive% ("C:"), as EnvironmentFolder gives it
    std::string programFilesX86; // %ProgramFiles(x86)%; "" on a 32-bit Windows
    std::string programFiles;    // %ProgramFiles%
#else
    std::string home;          // $HOME, else the passwd entry's home, without trailing slashes
    std::string xdgDataHome;   // $XDG_DATA_HOME; unset, empty or relative means ~/.local/share
    std::string xdgConfigHome; // $XDG_CONFIG_HOME; unset, empty or relative means ~/.config
    std::string winePrefixes; // $WINE_PREFIXES (winetricks); unset or empty means $XDG_DATA_HOME/wineprefixes
    std::string winePrefix;   // $WINEPREFIX; when not empty, it alone is the prefix
#endif

    static SearchEnvironment OfProcess();
};

#ifndef _WIN32
// A folder the environment names as it is used: without trailing slashes ("/" stays).
std::string WithoutTrailingSlashes(std::string path);
#endif

} // namespace platform
