/*
 * Builds the tooltip for one of three outcomes: the registry entry was found, it was missing from
 * the prefix that WINEPREFIX names, or it was missing from the prefixes searched. Both failure
 * texts end with the same sample command.
 */
#include "main_window/qt/SystemPathTip.h"

namespace {

constexpr char kChoose[] = "WINEPREFIX=/path/to/prefix korbo-ini-copier";

std::string CountOf(const platform::LauncherPrefixes& launcher) {
    // Plain Wine's one place is better known by its folder than as a launcher.
    const std::string name = launcher.launcher == "Wine" ? "~/.wine" : launcher.launcher;
    // One prefix of plain Wine reads `~/.wine: 1 prefix`; 0 or 2 take the plural.
    return name + ": " + std::to_string(launcher.prefixes) +
           (launcher.prefixes == 1 ? " prefix" : " prefixes");
}

} // namespace

std::string SystemPathTip(const client_files::SystemFolderOrigin& origin) {
    const platform::RegistryOrigin& registry = origin.registry;
    // The launcher field doubles as a marker: this value means the environment variable chose the
    // prefix.
    const bool named = registry.launcher == "WINEPREFIX";
    if (registry.found) {
        std::string tip = "System folder on this computer: ";
        // The entry can be found and still lead to no folder here.
        tip += origin.hostFolder.empty() ? "none, as the Wine prefix has no drive for it" : origin.hostFolder;
        tip += "\nFrom the Wine prefix " + registry.prefix;
        tip += named ? " (named by WINEPREFIX)" : " (" + registry.launcher + ")";
        return tip;
    }
    if (named) {
        return "The game's registry entry is not in the Wine prefix " + registry.prefix +
               " that WINEPREFIX names.\nTo choose another prefix, start the program as " + kChoose;
    }
    std::string tip = "The game's registry entry is in none of the Wine prefixes found.\nLooked in: ";
    for (std::size_t i = 0; i < registry.searched.size(); ++i) {
        tip += (i == 0 ? "" : ", ") + CountOf(registry.searched[i]);
    }
    return tip + ".\nTo choose a prefix, start the program as " + kChoose;
}
