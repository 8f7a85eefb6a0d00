/*
 * Chooses the language, then creates the pending game search and moves it into the window's run,
 * whose result becomes the program's exit code.
 */
#include "app/win_program.h"

#include "game_search/pending_game.h"
#include "main_window/rules/Texts.h"
#include "main_window/win32/AppShell.h"
#include "platform/ui_language.h"

#include <utility>

int ProgramMain(const std::function<void(HWND)>& beforeShow) {
    main_window::ChooseLanguage(platform::UserInterfaceLanguages(), platform::SystemTextFromUtf8);
    game_search::PendingGame search;
    return RunMainWindow(std::move(search), beforeShow);
}
