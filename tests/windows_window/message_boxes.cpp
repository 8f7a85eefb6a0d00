/*
 * Catches message boxes on the thread that made a TMessageBoxes object, notes what they show and
 * answers them. The hook calls OnActivate when a window is about to be activated; one that looks
 * like a message box goes to Record, which reads it with ReadBox, takes the next planned answer
 * and posts it. The hook and timer callbacks are static and reach the object through one
 * thread-local pointer, so a thread can have only one such object at a time. ReadBox needs no
 * object.
 */
#include "message_boxes.h"

#include "main_window/win32/MessageParams.h"
#include "win32_test_support.h"

#include <array>

namespace win32_window_test {

namespace {

thread_local TMessageBoxes* current = nullptr;

// Read through the wide API, as UTF-8: a box's text may name a path in any script.
std::string Text(HWND window) {
    std::array<wchar_t, 1024> text{};
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return win32_test::Utf8({text.data(), static_cast<std::size_t>(length)});
}

std::string ClassName(HWND window) {
    std::array<char, 64> name{};
    const int length = GetClassNameA(window, name.data(), static_cast<int>(name.size()));
    return {name.data(), static_cast<std::size_t>(length)};
}

bool IsMessageBox(HWND window) {
    // A dialog whose children are statics and buttons only, one of them an icon or the text.
    if (ClassName(window) != "#32770") {
        return false;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string kind = ClassName(child);
        if (kind != "Static" && kind != "Button") {
            return false;
        }
    }
    // A dialog without children passes the loop unchecked, so it is refused here.
    return GetWindow(window, GW_CHILD) != nullptr;
}

} // namespace

TShownBox ReadBox(HWND box) {
    TShownBox shown;
    shown.caption = Text(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string kind = ClassName(child);
        const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
        if (kind == "Button") {
            shown.buttons.push_back(Text(child));

        } else if ((style & SS_TYPEMASK) == SS_ICON) {
            shown.icon = main_window::win32::ParamAs<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        } else if (shown.text.empty()) {
            // The first static that is no icon and has text wins; later ones are ignored.
            shown.text = Text(child);
        }
    }
    // GetMenuState returns -1 when the menu has no Close item, which counts as not enabled.
    const UINT close = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
    shown.closeEnabled = close != static_cast<UINT>(-1) && (close & (MF_GRAYED | MF_DISABLED)) == 0;
    shown.owner = GetWindow(box, GW_OWNER);
    shown.window = box;
    return shown;
}

TMessageBoxes::TMessageBoxes() : hook_(SetWindowsHookExA(WH_CBT, OnActivate, nullptr, GetCurrentThreadId())) {
    current = this;
}

TMessageBoxes::~TMessageBoxes() {
    UnhookWindowsHookEx(hook_);
    current = nullptr;
}

LRESULT CALLBACK TMessageBoxes::OnActivate(int code, WPARAM wParam, LPARAM lParam) {
    // The other hooks run first and their result is returned, as a nonzero one of our own would
    // stop the activation.
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code == HCBT_ACTIVATE && current != nullptr &&
        IsMessageBox(main_window::win32::ParamAs<HWND>(wParam))) {
        current->Record(main_window::win32::ParamAs<HWND>(wParam));
    }
    return next;
}

void CALLBACK TMessageBoxes::OnIgnored(HWND box, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    // A timer from SetTimer fires again and again until it is killed.
    KillTimer(box, timer);
    if (current != nullptr) {
        for (TShownBox& shown : current->shown_) {
            shown.ignoredTheAnswer = shown.ignoredTheAnswer || shown.window == box;
        }
    }
    EndDialog(box, IDCANCEL);
}

void TMessageBoxes::Record(HWND box) {
    shown_.push_back(ReadBox(box));
    // The default is settled by the box's own buttons: No where it has one, otherwise OK. A
    // planned answer replaces it and is used up, so answers go to boxes in the order planned.
    TAnswer answer = GetDlgItem(box, IDNO) != nullptr ? TAnswer::No : TAnswer::Ok;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // The timer belongs to the box, so a box that closes on its answer takes the timer with it and
    // OnIgnored does not run.
    SetTimer(box, 1, 5000, OnIgnored);
    // Posted, so the box handles them in its own loop once it is up.
    switch (answer) {
    case TAnswer::Yes:
        PostMessageA(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
        break;
    case TAnswer::No:
        PostMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
        break;
    case TAnswer::Ok:
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        break;
    case TAnswer::Enter:
        PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
        break;
    case TAnswer::Esc:
        PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    case TAnswer::Close:
        PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

} // namespace win32_window_test
