#include "main_window/rules/LatePlaces.h"

#include "main_window/rules/Texts.h"

namespace main_window {

std::string WithLatePlaces(std::string tip, const game_search::SystemFolderOrigin& origin) {
    for (const std::string& place : origin.late) {
        /* TRANSLATORS: %s is a folder on storage that did not answer (a network share that sleeps, a drive
           whose server is gone); the window no longer waits for it. "1 s" is one second. */
        tip.append("\n").append(Inserted(Tr("Passed over: %s did not answer within 1 s."), place));
    }
    return tip;
}

} // namespace main_window
