#include "MainU.h"

#include "ConfirmBox.h"
#include "ErrorDisplay.h"
#include "MainForm.h"
#include "MessageParams.h"
#include "Resources.h"
#include "WindowDC.h"

#include <algorithm>
#include <commctrl.h>
#include <stdexcept>
#include <vector>

using main_window::TResultLook;
using main_window::TSwitchable;
using main_window::win32::Guarded;
using main_window::win32::ParamAs;
namespace form = main_window::win32::form;

namespace {

constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A dialog template without controls: the controls are made at pixel positions rather than in dialog
// units, and the dialog manager still gives the window its keys.
struct alignas(DWORD) TEmptyDialog {
    DLGTEMPLATE header{kFrameStyle, 0, 0, 0, 0, 0, 0};
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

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

TKindClass ClassOf(form::TKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD focusable = child | WS_TABSTOP | WS_GROUP;
    switch (kind) {
    case form::TKind::Label:
        return {WC_STATICA, child | SS_LEFT, 0};
    case form::TKind::Panel:
        // A 1-pixel lowered bevel; the text on one line, vertically centred, shown as it is.
        return {WC_STATICA, child | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, WS_EX_STATICEDGE};
    case form::TKind::ComboBox:
        return {WC_COMBOBOXA, focusable | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case form::TKind::Edit:
        return {WC_EDITA, focusable | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    case form::TKind::UpDown:
        return {UPDOWN_CLASSA, child, 0};
    case form::TKind::Button:
        return {WC_BUTTONA, focusable | BS_PUSHBUTTON, 0};
    case form::TKind::GroupBox:
        return {WC_BUTTONA, child | BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
    }
    throw std::logic_error("unknown control kind");
}

int ScreenDpi() {
    const main_window::win32::TWindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

} // namespace

TfrmMain::TfrmMain() : dpi_(ScreenDpi()) {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    const TEmptyDialog dialog;
    handle_.reset(CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &dialog.header, nullptr, DialogProc,
                                             reinterpret_cast<LPARAM>(this)));
    font_.reset(CreateFontA(-MulDiv(form::kFontPoints, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, form::kFontName));
    redBrush_.reset(CreateSolidBrush(RGB(255, 0, 0)));
    if (!handle_ || !font_ || !redBrush_) {
        throw std::runtime_error("Cannot create the window");
    }
    SetWindowTextA(Handle(), form::kCaption);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    const int iconSizes[] = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CXSMICON)};
    const WPARAM iconKinds[] = {ICON_BIG, ICON_SMALL};
    for (std::size_t i = 0; i < 2; ++i) {
        // Shared icons from the program's resources are freed with the module.
        if (HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(KORBO_ICON), IMAGE_ICON,
                                     iconSizes[i], iconSizes[i], LR_SHARED)) {
            SendMessageA(Handle(), WM_SETICON, iconKinds[i], reinterpret_cast<LPARAM>(icon));
        }
    }
    RECT frame{0, 0, Scale(form::kClientWidth), Scale(form::kClientHeight)};
    AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CreateControls();
    rules_.Create();
}

int TfrmMain::Scale(int pixels) const {
    return MulDiv(pixels, dpi_, USER_DEFAULT_SCREEN_DPI);
}

RECT TfrmMain::Placement(const form::TControl& control) const {
    // Each value is scaled on its own, as the form scales its controls; the group box's controls are
    // offset by its origin.
    RECT place{Scale(control.left), Scale(control.top), 0, 0};
    if (control.inGroup) {
        place.left += Scale(form::kGroupLeft);
        place.top += Scale(form::kGroupTop);
    }
    place.right = place.left + Scale(control.width);
    place.bottom = place.top + Scale(control.height);
    return place;
}

void TfrmMain::CreateControls() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const form::TControl& control : form::kControls) {
        const TKindClass kind = ClassOf(control.kind);
        RECT place = Placement(control);
        if (control.kind == form::TKind::ComboBox) {
            // A drop-down list's window also holds its open list.
            place.bottom += Scale(form::kItemHeight) * form::kDropDownCount + 2;
        }
        HWND window = CreateWindowExA(kind.exStyle, kind.className, control.caption, kind.style, place.left,
                                      place.top, place.right - place.left, place.bottom - place.top, Handle(),
                                      ParamAs<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (window == nullptr) {
            throw std::runtime_error("Cannot create the window");
        }
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        this->*control.field = window;
        if (control.kind == form::TKind::Label) {
            // Labels take the size of their visible text, as the form's labels size themselves.
            const main_window::win32::TWindowDC dc(window, font_.get());
            RECT text{};
            DrawTextA(dc.Get(), control.caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
            SetWindowPos(window, nullptr, 0, 0, text.right, text.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    SetWindowSubclass(lblVersion, NoFocusControl, 1, 0);

    // The up-down is bound to the version field by the window rather than as comctl32's buddy, which
    // would go dead whenever the field is disabled: it keeps working on its own, writes its position into
    // the field as a plain number, and takes the field's Up and Down keys. It never wraps around.
    SendMessageA(udVersion, UDM_SETRANGE32, form::kVersionMin, form::kVersionMax);
    SendMessageA(udVersion, UDM_SETPOS32, 0, form::kVersionStart);
    SetWindowSubclass(edtVersion, VersionKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    // The up-down takes a width of its own on creation; it keeps the form's.
    for (const form::TControl& control : form::kControls) {
        if (control.field == &TfrmMain::udVersion) {
            const RECT place = Placement(control);
            SetWindowPos(udVersion, nullptr, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    FitComboBox();
    SendMessageA(Handle(), DM_SETDEFID, form::kIdCopy, 0);
    // Accelerators are underlined from the start, not only once Alt is pressed.
    SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
}

void TfrmMain::FitComboBox() {
    // The closed list is as high as the form says. Its selection field is an item plus borders whose
    // size is the control's own: set the item height once, see how high the field came out, and correct.
    const auto closedHeight = [this] {
        RECT closed{};
        GetWindowRect(cmbINIFiles, &closed);
        return static_cast<int>(closed.bottom - closed.top);
    };
    const auto item =
        static_cast<int>(SendMessageA(cmbINIFiles, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    SendMessageA(cmbINIFiles, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
    const int corrected = item + Scale(21) - closedHeight();
    SendMessageA(cmbINIFiles, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), corrected);
    SendMessageA(cmbINIFiles, CB_SETITEMHEIGHT, 0, Scale(form::kItemHeight));
}

void TfrmMain::Show() {
    // Centred on the desktop.
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    FocusFirstControl();
}

void TfrmMain::FocusFirstControl() {
    for (HWND control : {cmbINIFiles, edtVersion, btnDelete, btnCopy, btnClose}) {
        if (IsWindowEnabled(control)) {
            SendMessageA(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
            return;
        }
    }
}

bool TfrmMain::HandleDialogMessage(MSG& message) {
    if (!handle_ || (message.hwnd != Handle() && IsChild(Handle(), message.hwnd) == FALSE)) {
        return false;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0)) {
        // Enter with Shift or Ctrl held is no default-button key.
        TranslateMessage(&message);
        DispatchMessageA(&message);
        return true;
    }
    return IsDialogMessageA(Handle(), &message) != FALSE;
}

INT_PTR CALLBACK TfrmMain::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        return FALSE;
    }
    auto* self = ParamAs<TfrmMain*>(GetWindowLongPtrA(window, DWLP_USER));
    return self == nullptr ? FALSE : self->HandleMessage(message, wParam, lParam);
}

INT_PTR TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(ControlColour(ParamAs<HWND>(lParam), ParamAs<HDC>(wParam)));
    case WM_CLOSE:
        Guarded(Handle(), [this] { btnCloseClick(); });
        return TRUE;
    case WM_VSCROLL:
        if (ParamAs<HWND>(lParam) == udVersion) {
            Guarded(Handle(), [this] { ShowVersion(); });
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void TfrmMain::OnCommand(WORD id, WORD code) {
    if (id == form::kIdVersion && code == EN_CHANGE) {
        Guarded(Handle(), [this] { edtVersionChange(); });
    } else if (code == BN_CLICKED && id == form::kIdCopy) {
        Guarded(Handle(), [this] { btnCopyClick(); });
    } else if (code == BN_CLICKED && id == form::kIdDelete) {
        Guarded(Handle(), [this] { btnDeleteClick(); });
    } else if (code == BN_CLICKED && id == form::kIdClose) {
        Guarded(Handle(), [this] { btnCloseClick(); });
    }
}

HBRUSH TfrmMain::ControlColour(HWND control, HDC dc) {
    COLORREF background = 0;
    HBRUSH brush = nullptr;
    if (control == pnlResult && resultLook_ == TResultLook::Created) {
        background = RGB(255, 0, 0);
        brush = redBrush_.get();
    } else if (control == pnlResult) {
        background = GetSysColor(COLOR_BTNFACE);
        brush = GetSysColorBrush(COLOR_BTNFACE);
    } else if (control == edtVersion && IsWindowEnabled(edtVersion)) {
        // Read-only, yet on the window colour like an edit that takes typing.
        background = GetSysColor(COLOR_WINDOW);
        brush = GetSysColorBrush(COLOR_WINDOW);
    } else {
        return nullptr;
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, background);
    return brush;
}

void TfrmMain::StepVersion(int delta) {
    const auto position = static_cast<int>(SendMessageA(udVersion, UDM_GETPOS32, 0, 0));
    SendMessageA(udVersion, UDM_SETPOS32, 0,
                 std::clamp(position + delta, form::kVersionMin, form::kVersionMax));
    ShowVersion();
}

void TfrmMain::ShowVersion() {
    // Only a new value is a change of the version.
    const std::string text = std::to_string(static_cast<int>(SendMessageA(udVersion, UDM_GETPOS32, 0, 0)));
    if (text != WindowText(edtVersion)) {
        SetWindowTextA(edtVersion, text.c_str());
    }
}

void TfrmMain::btnCloseClick() {
    handle_.reset();
    PostQuitMessage(0);
}

void TfrmMain::edtVersionChange() {
    rules_.edtVersionChange();
}

void TfrmMain::btnCopyClick() {
    rules_.btnCopyClick();
}

void TfrmMain::btnDeleteClick() {
    rules_.btnDeleteClick();
}

std::string TfrmMain::Caption() const {
    return WindowText(Handle());
}

void TfrmMain::SetApplicationTitle(const std::string& title) {
    main_window::win32::SetApplicationTitle(title);
}

void TfrmMain::SetUTPathCaption(const std::string& caption) {
    SetWindowTextA(pnlUTPath, caption.c_str());
}

std::string TfrmMain::VersionText() const {
    return WindowText(edtVersion);
}

std::string TfrmMain::ResultCaption() const {
    return WindowText(pnlResult);
}

void TfrmMain::SetResult(const std::string& caption, TResultLook look) {
    resultLook_ = look;
    SetWindowTextA(pnlResult, caption.c_str());
    InvalidateRect(pnlResult, nullptr, TRUE);
}

void TfrmMain::ClearFiles() {
    SendMessageA(cmbINIFiles, CB_RESETCONTENT, 0, 0);
}

void TfrmMain::AddFile(const std::string& name) {
    const LRESULT index = SendMessageA(cmbINIFiles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (index == CB_ERR || index == CB_ERRSPACE) {
        throw std::bad_alloc();
    }
}

void TfrmMain::SelectFirstFile() {
    SendMessageA(cmbINIFiles, CB_SETCURSEL, 0, 0);
}

bool TfrmMain::FileSelected() const {
    return SendMessageA(cmbINIFiles, CB_GETCURSEL, 0, 0) != CB_ERR;
}

std::string TfrmMain::SelectedFile() const {
    const LRESULT index = SendMessageA(cmbINIFiles, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) {
        return {};
    }
    const auto item = static_cast<WPARAM>(index);
    std::vector<char> text(static_cast<std::size_t>(SendMessageA(cmbINIFiles, CB_GETLBTEXTLEN, item, 0)) + 1);
    const LRESULT length =
        SendMessageA(cmbINIFiles, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    return length == CB_ERR ? std::string() : std::string(text.data(), static_cast<std::size_t>(length));
}

void TfrmMain::SetEnabled(TSwitchable control, bool enabled) {
    HWND window = nullptr;
    switch (control) {
    case TSwitchable::cmbINIFiles:
        window = cmbINIFiles;
        break;
    case TSwitchable::btnDelete:
        window = btnDelete;
        break;
    case TSwitchable::edtVersion:
        window = edtVersion;
        break;
    case TSwitchable::btnCopy:
        window = btnCopy;
        break;
    }
    if (!enabled && GetFocus() == window) {
        // A disabled control keeps no focus: it moves on to the next control, as Tab would.
        SendMessageA(Handle(), WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(window, enabled ? TRUE : FALSE);
}

bool TfrmMain::Confirm(const std::string& message) {
    return main_window::win32::ConfirmBox(Handle(), message);
}
