#pragma once

#include "main_window/win32/MessageParams.h"

#include <windows.h>
// The common controls need windows.h first.
#include <commctrl.h>

// Ends the message loop once `window` has handled its first WM_PAINT, the moment a user would see it:
// the start-up programs then measure everything up to a window on the screen, and nothing after. The
// children still waiting for their paint are drawn first, so the whole window is on the screen. A
// subclass rather than a look at the loop's messages, so that a paint sent by UpdateWindow counts too.
class QuitAfterFirstPaint {
public:
    explicit QuitAfterFirstPaint(HWND window) : window_(window) {
        SetWindowSubclass(window_, &Procedure, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    QuitAfterFirstPaint(const QuitAfterFirstPaint&) = delete;
    QuitAfterFirstPaint& operator=(const QuitAfterFirstPaint&) = delete;
    ~QuitAfterFirstPaint() { RemoveWindowSubclass(window_, &Procedure, 0); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR /*id*/, DWORD_PTR self) {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        auto& watcher = *main_window::win32::ParamAs<QuitAfterFirstPaint*>(self);
        if (message == WM_PAINT && !watcher.seen_) {
            watcher.seen_ = true;
            RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            PostQuitMessage(0);
        }
        return result;
    }

    HWND window_;
    bool seen_ = false;
};
