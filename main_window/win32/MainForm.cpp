#include "main_window/win32/MainForm.h"

#include "main_window/win32/ErrorDisplay.h"
#include "main_window/win32/MessageParams.h"
#include "main_window/win32/WindowDC.h"

#include <commctrl.h>
#include <stdexcept>

namespace main_window::win32::form {

namespace {

// Up and Down in the version field step the up-down.
LRESULT CALLBACK VersionKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                             DWORD_PTR data) {
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        auto* frmMain = ParamAs<TfrmMain*>(data);
        Guarded(GetParent(edit), [frmMain, wParam] { frmMain->StepVersion(wParam == VK_UP ? 1 : -1); });
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(edit, VersionKeys, id);
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

// lblVersion shows its underlined V but leads nowhere: not reporting itself a static keeps the dialog
// manager from moving the focus to the control after it.
LRESULT CALLBACK NoFocusControl(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR /*data*/) {
    if (message == WM_GETDLGCODE) {
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(label, NoFocusControl, id);
    }
    return DefSubclassProc(label, message, wParam, lParam);
}

struct TKindClass {
    const char* className;
    DWORD style;
    DWORD exStyle;
};

TKindClass ClassOf(TKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD focusable = child | WS_TABSTOP | WS_GROUP;
    switch (kind) {
    case TKind::Label:
        return {WC_STATICA, child | SS_LEFT, 0};
    case TKind::Panel:
        // A 1-pixel lowered bevel; the text on one line, vertically centred, shown as it is. SS_NOTIFY lets
        // the mouse reach it, so that its tooltip shows.
        return {WC_STATICA, child | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY, WS_EX_STATICEDGE};
    case TKind::ComboBox:
        return {WC_COMBOBOXA, focusable | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case TKind::Edit:
        return {WC_EDITA, focusable | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    case TKind::UpDown:
        return {UPDOWN_CLASSA, child, 0};
    case TKind::Button:
        return {WC_BUTTONA, focusable | BS_PUSHBUTTON, 0};
    case TKind::GroupBox:
        return {WC_BUTTONA, child | BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
    }
    throw std::logic_error("unknown control kind");
}

RECT Placement(const TControl& control, int dpi) {
    // Each value is scaled on its own, as the form scales its controls; the group box's controls are
    // offset by its origin.
    RECT place{Scale(control.left, dpi), Scale(control.top, dpi), 0, 0};
    if (control.inGroup) {
        place.left += Scale(kGroupLeft, dpi);
        place.top += Scale(kGroupTop, dpi);
    }
    place.right = place.left + Scale(control.width, dpi);
    place.bottom = place.top + Scale(control.height, dpi);
    return place;
}

void FitComboBox(HWND comboBox, int dpi) {
    // The closed list is as high as the form says. Its selection field is an item plus borders whose
    // size is the control's own: set the item height once, see how high the field came out, and correct.
    const auto closedHeight = [comboBox] {
        RECT closed{};
        GetWindowRect(comboBox, &closed);
        return static_cast<int>(closed.bottom - closed.top);
    };
    const auto item = static_cast<int>(SendMessageA(comboBox, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    SendMessageA(comboBox, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
    const int corrected = item + Scale(21, dpi) - closedHeight();
    SendMessageA(comboBox, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), corrected);
    SendMessageA(comboBox, CB_SETITEMHEIGHT, 0, Scale(kItemHeight, dpi));
}

} // namespace

int Scale(int pixels, int dpi) {
    return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI);
}

void CreateControls(TfrmMain& frmMain, HFONT font, int dpi) {
    HWND window = frmMain.Handle();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const TControl& control : kControls) {
        const TKindClass kind = ClassOf(control.kind);
        RECT place = Placement(control, dpi);
        if (control.kind == TKind::ComboBox) {
            // A drop-down list's window also holds its open list.
            place.bottom += Scale(kItemHeight, dpi) * kDropDownCount + 2;
        }
        const std::string caption = Tr(control.caption);
        HWND created = CreateWindowExA(kind.exStyle, kind.className, caption.c_str(), kind.style, place.left,
                                       place.top, place.right - place.left, place.bottom - place.top, window,
                                       ParamAs<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (created == nullptr) {
            throw std::runtime_error("Cannot create the window");
        }
        SendMessageA(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        frmMain.*control.field = created;
        if (control.kind == TKind::Label) {
            // Labels take the size of their visible text, as the form's labels size themselves.
            const TWindowDC dc(created, font);
            RECT text{};
            DrawTextA(dc.Get(), caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
            SetWindowPos(created, nullptr, 0, 0, text.right, text.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SetWindowSubclass(frmMain.lblVersion, NoFocusControl, 1, 0);
    // A path too long for the panel loses its middle rather than its last folders, which tell the game's.
    SetWindowLongPtrA(frmMain.pnlUTPath, GWL_STYLE,
                      GetWindowLongPtrA(frmMain.pnlUTPath, GWL_STYLE) | SS_PATHELLIPSIS);

    // The up-down is bound to the version field by the window rather than as comctl32's buddy, which
    // would go dead whenever the field is disabled: it keeps working on its own, writes its position into
    // the field as a plain number, and takes the field's Up and Down keys. It never wraps around.
    SendMessageA(frmMain.udVersion, UDM_SETRANGE32, kVersionMin, kVersionMax);
    SendMessageA(frmMain.udVersion, UDM_SETPOS32, 0, kVersionStart);
    SetWindowSubclass(frmMain.edtVersion, VersionKeys, 1, reinterpret_cast<DWORD_PTR>(&frmMain));
    // The up-down takes a width of its own on creation; it keeps the form's.
    for (const TControl& control : kControls) {
        if (control.field == &TfrmMain::udVersion) {
            const RECT place = Placement(control, dpi);
            SetWindowPos(frmMain.udVersion, nullptr, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    FitComboBox(frmMain.cmbINIFiles, dpi);
    SendMessageA(window, DM_SETDEFID, kIdCopy, 0);
    // Accelerators are underlined from the start, not only once Alt is pressed.
    SendMessageA(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
}

} // namespace main_window::win32::form
