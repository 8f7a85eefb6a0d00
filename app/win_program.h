#pragma once

#include <functional>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The Windows program from its first line to its end: the search for the game starts before the window is
// made, so that it runs meanwhile, then the window takes its answer. `beforeShow` sees the window just before
// it is shown, for the start-up benchmark, which must start exactly as the program does.
int ProgramMain(const std::function<void(HWND)>& beforeShow = {});
