#include "main_window/rules/SystemPathTip.h"

namespace main_window {

namespace {

using client_files::SystemFolderOrigin;
using client_files::SystemFolderSource;

#ifndef _WIN32
constexpr char kChoose[] = "WINEPREFIX=/path/to/prefix korbo-ini-copier";

std::string PrefixCount(const platform::LauncherPrefixes& launcher) {
    // Plain Wine's one place is better known by its folder than as a launcher.
    const std::string name = launcher.launcher == "Wine" ? "~/.wine" : launcher.launcher;
    const std::size_t count = launcher.prefixes;
    return name + ": " + std::to_string(count) + (count == 1 ? " prefix" : " prefixes");
}
#endif

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

std::string FoundIn(const SystemFolderOrigin& origin) {
    switch (origin.source) {
    case SystemFolderSource::RegistryThisComputer:
        return "registry, this computer";
    case SystemFolderSource::RegistryThisUser:
        return "registry, this user";
    case SystemFolderSource::Gog:
        return "GOG";
    case SystemFolderSource::SteamLibrary:
        return "Steam library " + origin.library;
    case SystemFolderSource::ProgramFolder:
        return "this program's folder";
    case SystemFolderSource::HeroicGog:
        return "Heroic (GOG)";
    case SystemFolderSource::HeroicAddedGame:
        return "Heroic (added game)";
    case SystemFolderSource::Lutris:
        return "Lutris: " + origin.game;
    case SystemFolderSource::Bottles:
        return "Bottles: " + origin.game;
    case SystemFolderSource::LinuxGame:
        return "the Linux game's own folder";
    case SystemFolderSource::DefaultFolder:
        return "an installer's default folder";
    case SystemFolderSource::None:
        break;
    }
    return {};
}

std::string FoundTip(const SystemFolderOrigin& origin) {
    std::string tip;
#ifndef _WIN32
    tip = "System folder on this computer: ";
    tip += origin.hostFolder.empty() ? "none, as the Wine prefix has no drive for it" : origin.hostFolder;
    tip += "\n";
#endif
    tip += "Found in: " + FoundIn(origin);
    const bool record = origin.source == SystemFolderSource::HeroicGog ||
                        origin.source == SystemFolderSource::HeroicAddedGame ||
                        origin.source == SystemFolderSource::Lutris ||
                        origin.source == SystemFolderSource::Bottles;
    if (record && !origin.prefix.empty()) {
        // The launcher's record names the folder; the prefix is where the game runs.
        tip += ", which runs it in the Wine prefix " + origin.prefix;
    } else if (!origin.prefix.empty()) {
        tip += ", of the Wine prefix " + origin.prefix;
        tip += origin.launcher == "WINEPREFIX" ? " (named by WINEPREFIX)" : " (" + origin.launcher + ")";
    }
    return tip;
}

std::string NotFoundTip(const SystemFolderOrigin& origin) {
    const std::string steam = "Steam libraries: " + std::to_string(origin.steamLibraries);
#ifdef _WIN32
    std::string tip = "The game is in none of the places searched.\nLooked in: registry, this computer and "
                      "this user; GOG; " +
                      steam;
    if (!origin.folders.empty()) {
        tip += "; this program's folder " + Joined(origin.folders);
    }
    if (!origin.defaultFolders.empty()) {
        tip += "; the installers' default folders " + Joined(origin.defaultFolders);
    }
    return tip + ".";
#else
    if (!origin.winePrefix.empty()) {
        return "The game is not in the Wine prefix " + origin.winePrefix +
               " that WINEPREFIX names (registry, this computer and this user; GOG; the installers' default "
               "folders).\n"
               "To choose another prefix, start the program as " +
               kChoose;
    }
    std::vector<std::string> prefixes;
    for (const platform::LauncherPrefixes& launcher : origin.prefixesSearched) {
        prefixes.push_back(PrefixCount(launcher));
    }
    std::string tip = "The game is in none of the places searched.\nLooked in: the registries of the Wine "
                      "prefixes (" +
                      Joined(prefixes) + "): this computer, this user, GOG; " + steam;
    tip += "; the launchers' records of games (Heroic, Lutris, Bottles): " +
           std::to_string(origin.launcherRecords);
    if (!origin.folders.empty()) {
        tip += "; the Linux game's own folders: " + Joined(origin.folders);
    }
    tip += "; the installers' default folders in each prefix";
    return tip + ".\nTo choose a prefix, start the program as " + kChoose;
#endif
}

} // namespace

std::string SystemPathTip(const SystemFolderOrigin& origin) {
    return origin.source == SystemFolderSource::None ? NotFoundTip(origin) : FoundTip(origin);
}

} // namespace main_window
