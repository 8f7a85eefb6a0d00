/*
 * Asks a Yes/No question with the system's message box, altered as it opens. A thread-local CBT
 * hook catches the box on activation, relabels its buttons, enables its close button and
 * subclasses it. The subclass then turns Esc and closing into the answer No, which MessageBoxA
 * returns to ConfirmBox.
 */
#include "main_window/win32/ConfirmBox.h"

#include "main_window/rules/Captions.h"
#include "main_window/win32/MessageParams.h"

#include <commctrl.h>

namespace main_window::win32 {

namespace {

namespace captions = main_window::captions;

constexpr UINT_PTR kSubclassId = 1;

// Esc reaches the box as IDCANCEL, its close button as WM_CLOSE: a Yes/No box would ignore both.
LRESULT CALLBACK CancelAnswersNo(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                 DWORD_PTR /*data*/) {
    if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
        EndDialog(box, IDNO);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // A subclass has to be removed before its window is gone, and this is the last message the
        // window receives.
        RemoveWindowSubclass(box, CancelAnswersNo, kSubclassId);
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

// The box of this thread's next MessageBox, caught as it is activated, after its buttons exist.
class TBoxHook {
public:
    // If the hook cannot be installed, `hook_` is null and the box appears with its standard
    // behaviour.
    TBoxHook() : hook_(SetWindowsHookExA(WH_CBT, OnActivate, nullptr, GetCurrentThreadId())) {
        current_ = this;
    }
    ~TBoxHook() {
        // Does nothing when the activation already unhooked; it matters when no box was ever
        // activated.
        Unhook();
        current_ = nullptr;
    }
    TBoxHook(const TBoxHook&) = delete;
    TBoxHook& operator=(const TBoxHook&) = delete;

private:
    void Unhook() {
        if (hook_ != nullptr) {
            UnhookWindowsHookEx(hook_);
            hook_ = nullptr;
        }
    }

    static LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
        const bool ours = code == HCBT_ACTIVATE && current_ != nullptr && current_->hook_ != nullptr;
        if (ours) {
            auto* box = ParamAs<HWND>(wParam);
            SetWindowSubclass(box, CancelAnswersNo, kSubclassId, 0);
            // Windows disables the close command of a Yes/No box, so without this no WM_CLOSE
            // would come from its button.
            EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
            SetDlgItemTextA(box, IDYES, Tr(captions::kYes).c_str());
            SetDlgItemTextA(box, IDNO, Tr(captions::kNo).c_str());
        }
        const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
        if (ours) {
            // One box is enough: unhooking here keeps windows activated later from being
            // relabelled and subclassed too. It waits until the next hook has been called.
            current_->Unhook();
        }
        return next;
    }

    HHOOK hook_;
    // A hook procedure gets no user data, so it finds its object here; per thread, as the hook is.
    static thread_local TBoxHook* current_;
};

thread_local TBoxHook* TBoxHook::current_ = nullptr;

} // namespace

bool ConfirmBox(HWND owner, const std::string& message) {
    // Must outlive the MessageBoxA call, during which the hook fires.
    const TBoxHook hook;
    return MessageBoxA(owner, message.c_str(), Tr(captions::kConfirm).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

} // namespace main_window::win32
