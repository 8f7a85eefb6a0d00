// The floor for the Windows window's start-up: a plain dialog window with the same thirteen controls, of
// the same classes and styles, at the same places, with the same captions and font, and no behaviour,
// no file and no registry work. Shows it and ends after its first paint.
#include "first_paint_win32.h"

#include <array>
#include <memory>
#include <type_traits>
#include <windows.h>
// The common controls need windows.h first.
#include <commctrl.h>

namespace {

// The template and AdjustWindowRectEx must both use this style, or the client area misses its
// intended size. WS_VISIBLE is left out, so the window stays hidden until ShowWindow.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// An empty dialog template: the controls are placed in pixels, and the dialog manager gives the keys.
struct alignas(DWORD) EmptyDialog {
    DLGTEMPLATE header{kFrameStyle, 0, 0, 0, 0, 0, 0};
    // The dialog manager reads these three words straight after the header: no menu, the standard
    // dialog class, an empty title.
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kFocusable = kChild | WS_TABSTOP | WS_GROUP;

struct Control {
    const char* className;
    DWORD style;
    DWORD exStyle;
    bool inGroup; // placed on the group box, which starts at 5, 2
    // The right and bottom fields hold a size, not edges. A combo box's height includes its
    // dropped list: 21 + 8 * 13 + 2 = 127.
    RECT bounds;  // left, top, width, height at 96 dpi
    const char* caption;
};

// The order matters: Tab follows creation order, a label's mnemonic moves to the control after it,
// and the edit must exist before the up-down that takes it as buddy.
const std::array kControls{
    Control{WC_STATICA, kChild | SS_LEFT, 0, true, {11, 18, 62, 13}, "System Path:"},
    Control{WC_STATICA,
            kChild | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX,
            WS_EX_STATICEDGE,
            true,
            {109, 14, 269, 21},
            " C:\\UT\\System"},
    Control{WC_STATICA, kChild | SS_LEFT, 0, true, {11, 46, 57, 13}, "&File to copy:"},
    Control{WC_COMBOBOXA,
            kFocusable | WS_VSCROLL | CBS_DROPDOWNLIST,
            0,
            true,
            {109, 42, 204, 21 + 8 * 13 + 2},
            ""},
    Control{WC_STATICA, kChild | SS_LEFT, 0, true, {11, 74, 83, 13}, "&Version to create:"},
    Control{WC_EDITA,
            kFocusable | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY,
            WS_EX_CLIENTEDGE,
            true,
            {109, 70, 61, 21},
            "222"},
    Control{UPDOWN_CLASSA,
            kChild | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS,
            0,
            true,
            {170, 70, 16, 21},
            ""},
    Control{WC_STATICA, kChild | SS_LEFT, 0, true, {11, 102, 33, 13}, "Result:"},
    Control{WC_STATICA,
            kChild | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX,
            WS_EX_STATICEDGE,
            true,
            {109, 98, 269, 21},
            ""},
    Control{WC_BUTTONA, kFocusable | BS_PUSHBUTTON, 0, true, {320, 42, 58, 21}, "&Remove"},
    Control{WC_BUTTONA, kFocusable | BS_DEFPUSHBUTTON, 0, false, {243, 139, 71, 25}, "&Copy"},
    Control{WC_BUTTONA, kFocusable | BS_PUSHBUTTON, 0, false, {321, 139, 71, 25}, "Close"},
    Control{WC_BUTTONA, kChild | BS_GROUPBOX | WS_CLIPSIBLINGS, 0, false, {5, 2, 387, 131}, ""},
};

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// Destroying the dialog also destroys its child controls, so their handles need no owner.
struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// FALSE leaves each message to the dialog manager's default handling, so pressing a button has no
// effect.
INT_PTR CALLBACK DialogProcedure(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    // The up-down class must be registered before the loop below creates one.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    const int dpi = ScreenDpi();
    // MulDiv rounds to the nearest pixel: 398 at 120 dpi is 497.5 and becomes 498.
    const auto scale = [dpi](LONG pixels) { return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI); };

    const EmptyDialog dialog;
    const WindowHandle window(
        CreateDialogIndirectParamA(instance, &dialog.header, nullptr, &DialogProcedure, 0));
    // A negative height asks for character height without internal leading; 8 points at 96 dpi
    // give -11.
    const FontHandle font(CreateFontA(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
    if (!window || !font) {
        return 1;
    }
    SetWindowTextA(window.get(), "Korbo Client INI Copier");
    // A dialog does not pass its font on to its children, so the loop sends it to each control as
    // well.
    SendMessageA(window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // This starts as the client area and grows by caption and borders; left and top turn negative,
    // hence the subtractions below.
    RECT frame{0, 0, scale(398), scale(169)};
    AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window.get(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    HWND edit = nullptr;
    for (const Control& control : kControls) {
        // Offset and position are scaled apart, so the control keeps its distance from the group
        // box's own rounded edge: at 144 dpi, 11 and 5 give 17 + 8 = 25, where 16 scaled at once
        // would give 24.
        const LONG left = scale(control.bounds.left) + (control.inGroup ? scale(5) : 0);
        const LONG top = scale(control.bounds.top) + (control.inGroup ? scale(2) : 0);
        const HWND child =
            CreateWindowExA(control.exStyle, control.className, control.caption, control.style, left, top,
                            scale(control.bounds.right), scale(control.bounds.bottom), window.get(), nullptr,
                            instance, nullptr);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        if (lstrcmpA(control.className, WC_EDITA) == 0) {
            edit = child;
        } else if (lstrcmpA(control.className, WC_COMBOBOXA) == 0) {
            SendMessageA(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("KorboClient222.ini"));
            SendMessageA(child, CB_SETCURSEL, 0, 0);
        } else if (lstrcmpA(control.className, UPDOWN_CLASSA) == 0) {
            // The range goes first because a position outside the current range is clamped to it.
            SendMessageA(child, UDM_SETRANGE32, 220, 500);
            SendMessageA(child, UDM_SETPOS32, 0, 222);
            SendMessageA(child, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        }
    }

    // Shows the mnemonic underlines and focus marks from the start. The change is passed down to
    // the children, so they must exist by now.
    SendMessageA(window.get(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);

    // Attached before the window is shown, so the first paint can't be missed, and declared after
    // the window, so the subclass is removed while the handle is still valid.
    const QuitAfterFirstPaint quit(window.get());
    ShowWindow(window.get(), SW_SHOWNORMAL);
    MSG message{};
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Keyboard navigation is handled and dispatched inside this call, so a message it accepts
        // must not be dispatched again.
        if (IsDialogMessageA(window.get(), &message) == FALSE) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
