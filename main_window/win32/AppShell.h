#pragma once

#include "game_search/pending_game.h"

#include <functional>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Creates the main window with the answer of `search`, shows it and runs the message loop until the window
// closes; returns 0 then. `beforeShow` sees the window just before it is shown (the start-up benchmark ends
// the loop at its first paint). An error while the window is being created is shown in the error box, and
// the loop is not run: the result is 1.
int RunMainWindow(game_search::PendingGame search, const std::function<void(HWND)>& beforeShow = {});
