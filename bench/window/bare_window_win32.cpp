// The floor for the Windows window's start-up: a plain window with the same thirteen controls, the same
// classes, geometry, captions and font, and no behaviour, no file and no registry work. Shows it and
// ends after its first paint.
#include "first_paint_win32.h"

#include <array>
#include <memory>
#include <type_traits>
#include <windows.h>
// The common controls need windows.h first.
#include <commctrl.h>

namespace {

constexpr int kDesignDpi = 96;
constexpr int kClientWidth = 398;
constexpr int kClientHeight = 169;
// The group box's offset in the window: its children are placed relative to it.
constexpr POINT kGroup{5, 2};

struct Control {
    const char* className;
    const char* text;
    DWORD style;
    bool inGroup;
    RECT bounds; // left, top, width, height at 96 dpi
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPanel = kChild | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_SUNKEN;

// In tab order, as the program creates them.
const std::array kControls{
    Control{"BUTTON", "", kChild | BS_GROUPBOX, false, {5, 2, 387, 131}},
    Control{"STATIC", " C:\\UT\\System", kPanel, true, {109, 14, 269, 21}},
    Control{"COMBOBOX", "", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, true, {109, 42, 204, 200}},
    Control{"EDIT", "222", kChild | WS_TABSTOP | WS_BORDER | ES_READONLY, true, {109, 70, 61, 21}},
    Control{UPDOWN_CLASSA,
            "",
            kChild | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
            true,
            {170, 70, 16, 21}},
    Control{"STATIC", "", kPanel, true, {109, 98, 269, 21}},
    Control{"BUTTON", "&Remove", kChild | WS_TABSTOP | BS_PUSHBUTTON, true, {320, 42, 58, 21}},
    Control{"STATIC", "System Path:", kChild, true, {11, 18, 62, 13}},
    Control{"STATIC", "&File to copy:", kChild, true, {11, 46, 57, 13}},
    Control{"STATIC", "&Version to create:", kChild, true, {11, 74, 83, 13}},
    Control{"STATIC", "Result:", kChild, true, {11, 102, 33, 13}},
    Control{"BUTTON", "&Copy", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, false, {243, 139, 71, 25}},
    Control{"BUTTON", "Close", kChild | WS_TABSTOP | BS_PUSHBUTTON, false, {321, 139, 71, 25}},
};

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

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

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int show) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    SetProcessDPIAware();
    const int dpi = ScreenDpi();
    const auto scale = [dpi](LONG value) { return MulDiv(value, dpi, kDesignDpi); };

    const FontHandle font(CreateFontA(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = "KorboBareWindow";
    RegisterClassExA(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, scale(kClientWidth), scale(kClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const WindowHandle window(CreateWindowExA(
        WS_EX_CONTROLPARENT, windowClass.lpszClassName, "Korbo Client INI Copier", style,
        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
        height, nullptr, nullptr, instance, nullptr));
    if (!window) {
        return 1;
    }
    HWND edit = nullptr;
    for (const Control& control : kControls) {
        const LONG left = control.bounds.left + (control.inGroup ? kGroup.x : 0);
        const LONG top = control.bounds.top + (control.inGroup ? kGroup.y : 0);
        const HWND child =
            CreateWindowExA(0, control.className, control.text, control.style, scale(left), scale(top),
                            scale(control.bounds.right), scale(control.bounds.bottom), window.get(), nullptr,
                            instance, nullptr);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        if (lstrcmpA(control.className, "EDIT") == 0) {
            edit = child;
        } else if (lstrcmpA(control.className, "COMBOBOX") == 0) {
            SendMessageA(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("KorboClient222.ini"));
            SendMessageA(child, CB_SETCURSEL, 0, 0);
        } else if (lstrcmpA(control.className, UPDOWN_CLASSA) == 0) {
            SendMessageA(child, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
            SendMessageA(child, UDM_SETRANGE32, 220, 500);
            SendMessageA(child, UDM_SETPOS32, 0, 222);
        }
    }

    const QuitAfterFirstPaint quit(window.get());
    ShowWindow(window.get(), show);
    return RunMessageLoop(window.get());
}
