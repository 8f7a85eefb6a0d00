#include "app/win_program.h"

#include "game_search/pending_game.h"
#include "main_window/win32/AppShell.h"

#include <utility>

int ProgramMain(const std::function<void(HWND)>& beforeShow) {
    game_search::PendingGame search;
    return RunMainWindow(std::move(search), beforeShow);
}
