// The Windows window's start-up as the program does it (RunMainWindow): creates TfrmMain (System folder
// from the registry, file list), shows it and runs the message loop, and ends after its first paint.
#include "first_paint_win32.h"
#include "main_window/win32/ErrorDisplay.h"
#include "main_window/win32/MainU.h"

#include <exception>
#include <memory>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>();
    } catch (const std::exception& error) {
        main_window::win32::ShowException(error, nullptr);
        return 1;
    }
    const QuitAfterFirstPaint quit(frmMain->Handle());
    frmMain->Show();
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!frmMain->HandleDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
