#include "main_window/rules/SystemPathTip.h"

#include "main_window/rules/Texts.h"

namespace main_window {

namespace {

using game_search::SystemFolderOrigin;
using game_search::SystemFolderSource;

#ifndef _WIN32
constexpr char kChoose[] = "WINEPREFIX=/path/to/prefix korbo-ini-copier";
#endif

// Items joined in the language's way, by `pair` ("%1$s, %2$s"): the list so far, then the next item.
std::string Listed(const std::vector<std::string>& items, const std::string& pair) {
    std::string text;
    for (const std::string& item : items) {
        text = text.empty() ? item : Inserted(pair, {text, item});
    }
    return text;
}

// Folders, launchers: the items of one place.
std::string Listed(const std::vector<std::string>& items) {
    /* TRANSLATORS: Joins the items of a list of folders or of launchers: %1$s is the list so far, %2$s the
       next item. */
    return Listed(items, Tr("%1$s, %2$s"));
}

// The places searched, each of which may hold a list of its own.
std::string Places(const std::vector<std::string>& places) {
    /* TRANSLATORS: Joins the places searched after "Looked in:": %1$s is the list so far, %2$s the next
       place. */
    return Listed(places, Tr("%1$s; %2$s"));
}

std::string Looked(const std::vector<std::string>& places) {
    /* TRANSLATORS: Shown when the game was not found, before the list of places searched. */
    return Tr("The game is in none of the places searched.") + "\n" +
           /* TRANSLATORS: %s lists the places searched, joined by the text "%1$s; %2$s". */
           Inserted(Tr("Looked in: %s."), Places(places));
}

std::string SteamLibraries(std::size_t count) {
    /* TRANSLATORS: One of the places searched: %s is how many Steam libraries. */
    return Inserted(TrN("%s Steam library", "%s Steam libraries", count), std::to_string(count));
}

// A launcher's record of the game, the launcher named by its own name.
std::string Recorded(const SystemFolderOrigin& origin) {
    const std::string launcher =
        origin.launcher != nullptr ? std::string(origin.launcher->name) : std::string();
    switch (origin.recordForm) {
    case game_search::RecordForm::GogInstall:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:": %s is a game launcher (such as
           Heroic) that installed the game from GOG, the shop it came from. */
        return Inserted(Tr("%s (GOG)"), launcher);
    case game_search::RecordForm::AddedGame:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:": %s is a game launcher (such as
           Heroic) to which the player added the game by hand. */
        return Inserted(Tr("%s (added game)"), launcher);
    case game_search::RecordForm::Named:
        break;
    }
    /* TRANSLATORS: Where the game's folder was found, after "Found in:": %1$s is a game launcher (such as
       Lutris), %2$s the game's name in it or the name of the Wine prefix the launcher keeps for it. */
    return Inserted(Tr("%1$s: %2$s"), {launcher, origin.recordName});
}

std::string FoundIn(const SystemFolderOrigin& origin) {
    switch (origin.source) {
    case SystemFolderSource::RegistryThisComputer:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:": the registry's key for every
           user of this computer. */
        return Tr("registry, this computer");
    case SystemFolderSource::RegistryThisUser:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:": the registry's key of this user
           only. */
        return Tr("registry, this user");
    case SystemFolderSource::Gog:
        return "GOG";
    case SystemFolderSource::SteamLibrary:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:"; %s is a Steam library's
           folder. */
        return Inserted(Tr("Steam library %s"), origin.library);
    case SystemFolderSource::ProgramFolder:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:". */
        return Tr("this program's folder");
    case SystemFolderSource::LauncherRecord:
        return Recorded(origin);
    case SystemFolderSource::LinuxGame:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:": the native Linux version of the
           game, as opposed to the Windows one under Wine. */
        return Tr("the Linux game's own folder");
    case SystemFolderSource::DefaultFolder:
        /* TRANSLATORS: Where the game's folder was found, after "Found in:": a folder that one of the game's
           installers uses unless told otherwise. */
        return Tr("an installer's default folder");
    case SystemFolderSource::None:
        break;
    }
    return {};
}

std::string FoundTip(const SystemFolderOrigin& origin) {
    const std::string place = FoundIn(origin);
#ifdef _WIN32
    /* TRANSLATORS: %s is one of the places, such as "registry, this user". */
    return Inserted(Tr("Found in: %s"), place);
#else
    std::string tip;
    if (origin.hostFolder.empty()) {
        /* TRANSLATORS: The System folder lies on no drive of its Wine prefix, so no folder of this computer
           holds it. */
        tip = Tr("System folder on this computer: none, as the Wine prefix has no drive for it");
    } else {
        /* TRANSLATORS: %s is a folder of this Linux computer. */
        tip = Inserted(Tr("System folder on this computer: %s"), origin.hostFolder);
    }
    tip += "\n";
    const bool record = origin.source == SystemFolderSource::LauncherRecord;
    if (origin.prefix.empty()) {
        return tip + Inserted(Tr("Found in: %s"), place);
    }
    if (record) {
        // The launcher's record names the folder; the prefix is where the game runs.
        /* TRANSLATORS: %1$s is the launcher's record, such as "Lutris: Unreal Tournament"; %2$s is the
           folder of the Wine prefix in which the launcher runs the game. */
        const std::string sentence = Tr("Found in: %1$s, which runs it in the Wine prefix %2$s");
        return tip + Inserted(sentence, {place, origin.prefix});
    }
    if (origin.prefixFromWinePrefix) {
        /* TRANSLATORS: %1$s is one of the places, such as "registry, this user"; %2$s is the folder of the
           Wine prefix whose registry or drive that is. WINEPREFIX is the variable's name and stays as it
           is. */
        return tip + Inserted(Tr("Found in: %1$s, of the Wine prefix %2$s (named by WINEPREFIX)"),
                              {place, origin.prefix});
    }
    /* TRANSLATORS: %1$s is one of the places, such as "registry, this user"; %2$s is the folder of the Wine
       prefix whose registry or drive that is; %3$s is the game launcher that keeps that prefix (such as
       Lutris or Steam) or Wine itself. */
    const std::string launcher =
        origin.launcher != nullptr ? std::string(origin.launcher->name) : std::string();
    return tip +
           Inserted(Tr("Found in: %1$s, of the Wine prefix %2$s (%3$s)"), {place, origin.prefix, launcher});
#endif
}

#ifndef _WIN32
// Every one of `items`, as a sentence names them all: "A, B and C".
std::string EveryOne(const std::vector<std::string>& items) {
    if (items.size() < 2) {
        return Listed(items);
    }
    const std::vector<std::string> allButLast(items.begin(), items.end() - 1);
    /* TRANSLATORS: Joins the last of all the items of a list, such as the game launchers that record games
       ("A, B and C"): %1$s is the list so far, %2$s the last item. */
    return Inserted(Tr("%1$s and %2$s"), {Listed(allButLast), items.back()});
}

#endif

std::string NotFoundTip(const SystemFolderOrigin& origin) {
#ifdef _WIN32
    /* TRANSLATORS: One of the places searched: the game's registry key for the whole computer and for this
       user. */
    std::vector<std::string> places = {Tr("registry, this computer and this user"), "GOG",
                                       SteamLibraries(origin.steamLibraries)};
    if (!origin.programFolders.empty()) {
        /* TRANSLATORS: One of the places searched; %s is the folder this program runs from. */
        places.push_back(Inserted(Tr("this program's folder %s"), Listed(origin.programFolders)));
    }
    if (!origin.defaultFolders.empty()) {
        /* TRANSLATORS: One of the places searched; %s lists the folders, the form follows how many. */
        places.push_back(Inserted(TrN("the installers' default folder %s",
                                      "the installers' default folders %s", origin.defaultFolders.size()),
                                  Listed(origin.defaultFolders)));
    }
    return Looked(places);
#else
    if (!origin.winePrefix.empty()) {
        /* TRANSLATORS: %s is the folder of the Wine prefix that the variable WINEPREFIX names; WINEPREFIX
           stays as it is. */
        return Inserted(Tr("The game is not in the Wine prefix %s that WINEPREFIX names (registry, this "
                           "computer and this user; GOG; the installers' default folders)."),
                        origin.winePrefix) +
               "\n" +
               /* TRANSLATORS: %s is the command that chooses a prefix; it stays as it is. */
               Inserted(Tr("To choose another prefix, start the program as %s"), kChoose);
    }
    std::vector<std::string> launchers;
    for (const game_search::LauncherPrefixes& launcher : origin.prefixesSearched) {
        const std::string name = launcher.launcher != nullptr ? std::string(launcher.launcher->listed) : "";
        /* TRANSLATORS: How many Wine prefixes of a launcher were searched: %1$s is the launcher (or
           ~/.wine), %2$s the number. */
        launchers.push_back(Inserted(TrN("%1$s: %2$s prefix", "%1$s: %2$s prefixes", launcher.prefixes),
                                     {name, std::to_string(launcher.prefixes)}));
    }
    std::vector<std::string> places;
    /* TRANSLATORS: One of the places searched: %s lists the launchers with how many prefixes each has
       ("~/.wine: 1 prefix, Lutris: 2 prefixes"); in each prefix, the game's registry key for the computer
       and for this user, and GOG's. */
    const auto registries = Tr("the registries of the Wine prefixes (%s): this computer, this user, GOG");
    places.push_back(Inserted(registries, Listed(launchers)));
    places.push_back(SteamLibraries(origin.steamLibraries));
    const std::size_t records = origin.launcherRecords;
    std::vector<std::string> recording;
    for (const game_search::Launcher* launcher : game_search::RecordingLaunchers()) {
        recording.emplace_back(launcher->name);
    }
    /* TRANSLATORS: One of the places searched: %1$s is how many games the game launchers listed in %2$s
       (such as "A, B and C") record. */
    const auto recorded = TrN("%1$s game recorded by %2$s", "%1$s games recorded by %2$s", records);
    places.push_back(Inserted(recorded, {std::to_string(records), EveryOne(recording)}));
    if (!origin.nativeFolders.empty()) {
        const std::size_t count = origin.nativeFolders.size();
        /* TRANSLATORS: One of the places searched; %s lists the folders, the form follows how many. */
        const auto own = TrN("the Linux game's own folder: %s", "the Linux game's own folders: %s", count);
        places.push_back(Inserted(own, Listed(origin.nativeFolders)));
    }
    /* TRANSLATORS: One of the places searched, the last. */
    places.push_back(Tr("the installers' default folders in each prefix"));
    /* TRANSLATORS: %s is the command that chooses a prefix; it stays as it is. */
    return Looked(places) + "\n" + Inserted(Tr("To choose a prefix, start the program as %s"), kChoose);
#endif
}

} // namespace

std::string SystemPathTip(const SystemFolderOrigin& origin) {
    return origin.source == SystemFolderSource::None ? NotFoundTip(origin) : FoundTip(origin);
}

} // namespace main_window
