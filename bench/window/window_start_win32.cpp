// The Windows window's start-up as the program does it: the program's own entry (the search started before
// the window, the window with the search's answer, the message loop), ended after the window's first paint.
#include "app/win_program.h"
#include "first_paint_win32.h"

#include <memory>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    std::unique_ptr<QuitAfterFirstPaint> quit;
    return ProgramMain([&quit](HWND window) { quit = std::make_unique<QuitAfterFirstPaint>(window); });
}
