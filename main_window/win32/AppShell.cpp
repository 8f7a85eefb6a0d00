#include "main_window/win32/AppShell.h"

#include "main_window/win32/ErrorDisplay.h"
#include "main_window/win32/MainU.h"

#include <memory>

int RunMainWindow() {
    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>();
    } catch (const std::exception& error) {
        main_window::win32::ShowException(error, nullptr);
        return 1;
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
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}
