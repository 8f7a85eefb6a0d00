#include "main_window/rules/SearchNotes.h"

#include "main_window/rules/Texts.h"

namespace main_window {

namespace {

using game_search::PassedOverKey;
using game_search::SystemFolderSource;

#ifdef _WIN32
std::string PassedOver(const PassedOverKey& key) {
    if (key.wrongType) {
        switch (key.key) {
        case SystemFolderSource::RegistryThisUser:
            /* TRANSLATORS: The game's registry value for this user is a number or data, not a folder. */
            return Tr("Passed over: the game's registry key for this user holds no text.");
        case SystemFolderSource::Gog:
            /* TRANSLATORS: GOG's registry value for the game is a number or data, not a folder. */
            return Tr("Passed over: GOG's registry key holds no text.");
        default:
            /* TRANSLATORS: The game's registry value for this computer is a number or data, not a folder. */
            return Tr("Passed over: the game's registry key for this computer holds no text.");
        }
    }
    switch (key.key) {
    case SystemFolderSource::RegistryThisUser:
        /* TRANSLATORS: %s is a folder that the game's registry key names and that no longer exists. */
        return Inserted(
            Tr("Passed over: the game's registry key for this user names %s, which does not exist."),
            key.folder);
    case SystemFolderSource::Gog:
        /* TRANSLATORS: %s is a folder that GOG's registry key names and that no longer exists. */
        return Inserted(Tr("Passed over: GOG's registry key names %s, which does not exist."), key.folder);
    default:
        /* TRANSLATORS: %s is a folder that the game's registry key names and that no longer exists. */
        return Inserted(
            Tr("Passed over: the game's registry key for this computer names %s, which does not exist."),
            key.folder);
    }
}
#else
std::string PassedOver(const PassedOverKey& key) {
    if (key.wrongType) {
        switch (key.key) {
        case SystemFolderSource::RegistryThisUser:
            /* TRANSLATORS: %s is a Wine prefix's folder; the value there is a number or data, not a folder.
             */
            return Inserted(Tr("Passed over: in the Wine prefix %s, the game's registry key for this user "
                               "holds no text."),
                            key.prefix);
        case SystemFolderSource::Gog:
            /* TRANSLATORS: %s is a Wine prefix's folder; the value there is a number or data, not a folder.
             */
            return Inserted(Tr("Passed over: in the Wine prefix %s, GOG's registry key holds no text."),
                            key.prefix);
        default:
            /* TRANSLATORS: %s is a Wine prefix's folder; the value there is a number or data, not a folder.
             */
            return Inserted(
                Tr("Passed over: in the Wine prefix %s, the game's registry key for this computer "
                   "holds no text."),
                key.prefix);
        }
    }
    switch (key.key) {
    case SystemFolderSource::RegistryThisUser:
        /* TRANSLATORS: %1$s is a Wine prefix's folder, %2$s a folder its registry names that no longer
         * exists.
         */
        return Inserted(
            Tr("Passed over: in the Wine prefix %1$s, the game's registry key for this user names "
               "%2$s, which does not exist."),
            {key.prefix, key.folder});
    case SystemFolderSource::Gog:
        /* TRANSLATORS: %1$s is a Wine prefix's folder, %2$s a folder its registry names that no longer
         * exists.
         */
        return Inserted(
            Tr("Passed over: in the Wine prefix %1$s, GOG's registry key names %2$s, which does not "
               "exist."),
            {key.prefix, key.folder});
    default:
        /* TRANSLATORS: %1$s is a Wine prefix's folder, %2$s a folder its registry names that no longer
         * exists.
         */
        return Inserted(Tr("Passed over: in the Wine prefix %1$s, the game's registry key for this computer "
                           "names %2$s, which does not exist."),
                        {key.prefix, key.folder});
    }
}
#endif

std::string OtherInstall(const game_search::OtherInstall& install) {
    if (install.prefix.empty()) {
        return install.systemPath;
    }
    /* TRANSLATORS: One install in the list of others found: %1$s is its System folder, %2$s the Wine prefix
       it lies in. */
    return Inserted(Tr("%1$s in the Wine prefix %2$s"), {install.systemPath, install.prefix});
}

} // namespace

std::string WithSearchNotes(std::string tip, const game_search::SystemFolderOrigin& origin) {
    for (const PassedOverKey& key : origin.passedOver) {
        tip.append("\n").append(PassedOver(key));
    }
    if (origin.alsoFound.empty()) {
        return tip;
    }
    /* TRANSLATORS: Followed by one line per other install of the game that was found. */
    tip.append("\n").append(Tr("Also found:"));
    for (const game_search::OtherInstall& install : origin.alsoFound) {
        tip.append("\n  ").append(OtherInstall(install));
    }
#ifdef _WIN32
    /* TRANSLATORS: How a player chooses another install of the game. */
    const std::string choose = Tr("To use another, copy this program into its System folder and start it "
                                  "from there.");
#else
    /* TRANSLATORS: How a player chooses another install of the game; %s is the command that names its Wine
       prefix, which stays as it is. */
    const std::string how = Tr("To use another, copy this program into its System folder and start it from "
                               "there, or start the program as %s");
    const std::string choose = Inserted(how, "WINEPREFIX=/path/to/prefix korbo-ini-copier");
#endif
    tip.append("\n").append(choose);
    return tip;
}

} // namespace main_window
