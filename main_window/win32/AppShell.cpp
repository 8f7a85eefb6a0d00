#include "main_window/win32/AppShell.h"

#include "main_window/win32/ErrorDisplay.h"
#include "main_window/win32/MainU.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

int RunMainWindow(game_search::PendingGame search, const std::function<void(HWND)>& beforeShow) {
    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>(std::move(search));
    } catch (const std::exception& error) {
        main_window::win32::ShowException(error, nullptr);
        return 1;
    }
    if (beforeShow) {
        beforeShow(frmMain->Handle());
    }
    frmMain->Show();
    MSG message{};
    BOOL got = FALSE;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        if (!frmMain->HandleDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    const int code = got < 0 ? 1 : static_cast<int>(message.wParam);
    // A search still in a place that does not answer, or on a slow disk, must not run under the program's
    // ending, where static objects it may use are destroyed.
    if (frmMain->Searching()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
