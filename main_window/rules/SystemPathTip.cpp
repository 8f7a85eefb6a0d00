#include "main_window/rules/SystemPathTip.h"

#include "main_window/rules/Texts.h"

namespace main_window {

namespace {

using game_search::SystemFolderOrigin;
using game_search::SystemFolderSource;

#ifndef _WIN32
constexpr char kChoose[] = "WINEPREFIX=/path/to/prefix korbo-ini-copier";

std::string PrefixCount(const platform::LauncherPrefixes& launcher) {
    // Plain Wine's one place is better known by its folder than as a launcher.
    const std::string name = launcher.launcher == platform::Launcher::Wine
                                 ? std::string("~/.wine")
                                 : std::string(platform::LauncherName(launcher.launcher));
    const std::size_t count = launcher.prefixes;
    /* TRANSLATORS: How many Wine prefixes a launcher has: one, or %s (a number) of them. */
    return name + ": " + (count == 1 ? Tr("1 prefix") : Inserted(Tr("%s prefixes"), std::to_string(count)));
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
        /* TRANSLATORS: Where the game's folder was found: the registry's key for every user of this computer.
         */
        return Tr("registry, this computer");
    case SystemFolderSource::RegistryThisUser:
        /* TRANSLATORS: Where the game's folder was found: the registry's key of this user only. */
        return Tr("registry, this user");
    case SystemFolderSource::Gog:
        return "GOG";
    case SystemFolderSource::SteamLibrary:
        /* TRANSLATORS: %s is a Steam library's folder. */
        return Inserted(Tr("Steam library %s"), origin.library);
    case SystemFolderSource::ProgramFolder:
        return Tr("this program's folder");
    case SystemFolderSource::HeroicGog:
        /* TRANSLATORS: Heroic is a game launcher; GOG is the shop the game came from. */
        return Tr("Heroic (GOG)");
    case SystemFolderSource::HeroicAddedGame:
        /* TRANSLATORS: Heroic is a game launcher; the player added the game to it by hand. */
        return Tr("Heroic (added game)");
    case SystemFolderSource::Lutris:
        /* TRANSLATORS: Lutris is a game launcher; %s is the game's name in it. */
        return Inserted(Tr("Lutris: %s"), origin.game);
    case SystemFolderSource::Bottles:
        /* TRANSLATORS: Bottles is a program that keeps Wine prefixes ("bottles"); %s is the bottle's name. */
        return Inserted(Tr("Bottles: %s"), origin.game);
    case SystemFolderSource::LinuxGame:
        /* TRANSLATORS: The native Linux version of the game, as opposed to the Windows one under Wine. */
        return Tr("the Linux game's own folder");
    case SystemFolderSource::DefaultFolder:
        /* TRANSLATORS: A folder that one of the game's installers uses unless told otherwise. */
        return Tr("an installer's default folder");
    case SystemFolderSource::None:
        break;
    }
    return {};
}

std::string FoundTip(const SystemFolderOrigin& origin) {
    std::string tip;
#ifndef _WIN32
    /* TRANSLATORS: %s is a folder of this Linux computer, or the text below that says there is none. */
    tip = Inserted(Tr("System folder on this computer: %s"),
                   origin.hostFolder.empty() ? Tr("none, as the Wine prefix has no drive for it")
                                             : origin.hostFolder);
    tip += "\n";
#endif
    /* TRANSLATORS: %s is one of the places, such as "registry, this user". */
    tip += Inserted(Tr("Found in: %s"), FoundIn(origin));
    const bool record = origin.source == SystemFolderSource::HeroicGog ||
                        origin.source == SystemFolderSource::HeroicAddedGame ||
                        origin.source == SystemFolderSource::Lutris ||
                        origin.source == SystemFolderSource::Bottles;
    if (record && !origin.prefix.empty()) {
        // The launcher's record names the folder; the prefix is where the game runs.
        /* TRANSLATORS: Follows "Found in: <launcher>"; %s is the prefix's folder. */
        tip += Inserted(Tr(", which runs it in the Wine prefix %s"), origin.prefix);
    } else if (!origin.prefix.empty()) {
        /* TRANSLATORS: Follows "Found in: <place>"; %s is the prefix's folder. */
        tip += Inserted(Tr(", of the Wine prefix %s"), origin.prefix);
        /* TRANSLATORS: WINEPREFIX is the variable's name and stays as it is. */
        tip += origin.prefixFromWinePrefix
                   ? Tr(" (named by WINEPREFIX)")
                   : " (" + std::string(platform::LauncherName(origin.launcher)) + ")";
    }
    return tip;
}

std::string NotFoundTip(const SystemFolderOrigin& origin) {
    /* TRANSLATORS: %s is how many Steam libraries were searched. */
    const std::string steam = Inserted(Tr("Steam libraries: %s"), std::to_string(origin.steamLibraries));
#ifdef _WIN32
    /* TRANSLATORS: %s is how many Steam libraries were searched ("Steam libraries: 2"). */
    std::string tip = Inserted(Tr("The game is in none of the places searched.\nLooked in: registry, this "
                                  "computer and this user; GOG; %s"),
                               steam);
    if (!origin.folders.empty()) {
        /* TRANSLATORS: %s is one folder or a list of them. */
        tip += Inserted(Tr("; this program's folder %s"), Joined(origin.folders));
    }
    if (!origin.defaultFolders.empty()) {
        /* TRANSLATORS: %s is one folder or a list of them. */
        tip += Inserted(Tr("; the installers' default folders %s"), Joined(origin.defaultFolders));
    }
    return tip + ".";
#else
    if (!origin.winePrefix.empty()) {
        /* TRANSLATORS: The first %s is a prefix's folder, the second the command that chooses another. */
        return Inserted(
            Tr("The game is not in the Wine prefix %s that WINEPREFIX names (registry, this computer "
               "and this user; GOG; the installers' default folders).\nTo choose another prefix, start the "
               "program as %s"),
            {origin.winePrefix, kChoose});
    }
    std::vector<std::string> prefixes;
    for (const platform::LauncherPrefixes& launcher : origin.prefixesSearched) {
        prefixes.push_back(PrefixCount(launcher));
    }
    /* TRANSLATORS: The first %s lists the launchers with their prefixes ("~/.wine: 1 prefix, Lutris: 2
       prefixes"), the second is "Steam libraries: <number>". */
    std::string tip = Inserted(Tr("The game is in none of the places searched.\nLooked in: the registries of "
                                  "the Wine prefixes (%s): this computer, this user, GOG; %s"),
                               {Joined(prefixes), steam});
    /* TRANSLATORS: Heroic, Lutris and Bottles are game launchers; %s is how many games they record. */
    tip += Inserted(Tr("; the launchers' records of games (Heroic, Lutris, Bottles): %s"),
                    std::to_string(origin.launcherRecords));
    if (!origin.folders.empty()) {
        /* TRANSLATORS: %s is one folder or a list of them. */
        tip += Inserted(Tr("; the Linux game's own folders: %s"), Joined(origin.folders));
    }
    /* TRANSLATORS: Follows the list of places searched. */
    tip += Tr("; the installers' default folders in each prefix");
    /* TRANSLATORS: %s is the command that chooses a prefix; it stays as it is. */
    return tip + Inserted(Tr(".\nTo choose a prefix, start the program as %s"), kChoose);
#endif
}

} // namespace

std::string SystemPathTip(const SystemFolderOrigin& origin) {
    return origin.source == SystemFolderSource::None ? NotFoundTip(origin) : FoundTip(origin);
}

} // namespace main_window
