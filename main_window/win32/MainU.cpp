/*
 * Puts a modeless dialog on screen and turns its messages into calls on the rules object, which
 * answers by calling back into the control setters below. DialogProc finds the object behind the
 * window, HandleMessage sorts the messages, and OnCommand passes clicks and edits to rules_. The
 * version number lives in the up-down; its text is copied to the field, whose change notification
 * then tells the rules. Construction order matters: window, fonts and brush, then the controls,
 * and only then the rules, which write to those controls. A search that outlasts construction
 * reports back through a posted message, so the rules run on the window's thread.
 */
#include "main_window/win32/MainU.h"

#include "main_window/win32/AnsiText.h"
#include "main_window/win32/ConfirmBox.h"
#include "main_window/win32/ErrorDisplay.h"
#include "main_window/win32/MainForm.h"
#include "main_window/win32/MessageParams.h"
#include "main_window/win32/Resources.h"
#include "main_window/win32/WindowDC.h"

#include <algorithm>
#include <commctrl.h>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

using main_window::TResultLook;
using main_window::TSwitchable;
using main_window::win32::Guarded;
using main_window::win32::ParamAs;
using main_window::win32::WindowText;
namespace form = main_window::win32::form;

namespace {

// Without WS_VISIBLE the dialog stays hidden until Show. The same style feeds AdjustWindowRectEx,
// so the computed frame matches the real one.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A dialog template without controls: the controls are made at pixel positions rather than in dialog
// units, and the dialog manager still gives the window its keys.
struct alignas(DWORD) TEmptyDialog {
    DLGTEMPLATE header{kFrameStyle, 0, 0, 0, 0, 0, 0};
    // These three words must directly follow the header, as CreateDialogIndirectParam reads them
    // in sequence: zero for no menu, zero for the standard dialog class, and an empty title.
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

// Posted by the search's thread when it ends after the window was made.
constexpr UINT kSearchEnded = WM_APP + 1;

int ScreenDpi() {
    const main_window::win32::TWindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

} // namespace

// WM_INITDIALOG arrives inside the create call, before handle_ is set, so `this` travels as the
// creation parameter and DialogProc stores it. If anything here throws, the members built so far
// are released in reverse order, the window before its fonts and brush.
TfrmMain::TfrmMain(game_search::PendingGame search) : dpi_(ScreenDpi()), search_(std::move(search)) {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    const TEmptyDialog dialog;
    handle_.reset(CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &dialog.header, nullptr, DialogProc,
                                             reinterpret_cast<LPARAM>(this)));
    const auto formFont = [](const char* face, int height) {
        return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face);
    };
    // A negative height asks for the letter height without internal leading: 8 points give -11 at
    // 96 dpi (8 * 96 / 72 = 10.67, rounded) and -21 at 192 dpi.
    int letterHeight = -MulDiv(form::kFontPoints, dpi_, 72);
    font_.reset(formFont(form::kFontName, letterHeight));
    if (font_) {
        // A bitmap font comes in a few sizes only (at 192 dpi, 16 pixels where 21 were asked for): the
        // fallback takes the letter height the form's font really has.
        const main_window::win32::TWindowDC screen(nullptr, font_.get());
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(screen.Get(), &metrics) != FALSE) {
            letterHeight = -(metrics.tmHeight - metrics.tmInternalLeading);
        }
    }
    fallbackFont_.reset(formFont(form::kFallbackFontName, letterHeight));
    redBrush_.reset(CreateSolidBrush(RGB(255, 0, 0)));
    // One check covers all four resources, and it must come before FontFor, which compares and
    // selects these fonts.
    if (!handle_ || !font_ || !fallbackFont_ || !redBrush_) {
        throw std::runtime_error("Cannot create the window");
    }
    SetWindowTextA(Handle(), form::kCaption);
    // One font for every caption: in a language whose letters the form's font lacks, all of them take
    // the fallback, rather than a mix of two faces.
    std::string captions;
    for (const form::TControl& control : form::kControls) {
        captions += main_window::Tr(control.caption);
    }
    // captionFont_ is still null here, so FontFor goes on to test the glyphs instead of returning
    // early.
    captionFont_ = FontFor(main_window::win32::Widen(captions));
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(captionFont_), FALSE);
    const int iconSizes[] = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CXSMICON)};
    const WPARAM iconKinds[] = {ICON_BIG, ICON_SMALL};
    for (std::size_t i = 0; i < 2; ++i) {
        // Shared icons from the program's resources are freed with the module.
        if (HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(KORBO_ICON), IMAGE_ICON,
                                     iconSizes[i], iconSizes[i], LR_SHARED)) {
            SendMessageA(Handle(), WM_SETICON, iconKinds[i], reinterpret_cast<LPARAM>(icon));
        }
    }
    // The client size is scaled first and the frame added around it: at 144 dpi, 398 x 169 becomes
    // 597 x 254. AdjustWindowRectEx moves left and top below zero, hence the differences in the
    // next call.
    RECT frame{0, 0, form::Scale(form::kClientWidth, dpi_), form::Scale(form::kClientHeight, dpi_)};
    AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    form::CreateControls(*this, captionFont_, dpi_);
    rules_.Create(search_);
    if (rules_.Searching()) {
        HWND window = Handle();
        // The callback captures only the window handle and does nothing but post, so it touches
        // neither the controls nor the rules from the search's thread.
        search_.WhenEnded([window] { PostMessageA(window, kSearchEnded, 0, 0); });
    }
}

// Catches failures itself rather than through Guarded, which would leave the window open after the
// error box.
void TfrmMain::SearchEnded() {
    try {
        rules_.SearchEnded(search_);
    } catch (const std::exception& error) {
        // As when the search fails while the window is made: the program ends after the error box.
        main_window::win32::ShowException(error, Handle());
        btnCloseClick();
        // The window is destroyed by now, so the focus step must not run.
        return;
    }
    FocusFirstControl();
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
    // WM_INITDIALOG came before there were any controls, so the starting focus is set here.
    FocusFirstControl();
}

void TfrmMain::FocusFirstControl() {
    for (HWND control : {cmbINIFiles, edtVersion, btnDelete, btnCopy, btnClose}) {
        if (IsWindowEnabled(control)) {
            // TRUE says that wParam is a control's handle. Going through the dialog manager rather
            // than SetFocus also keeps the default-button border right.
            SendMessageA(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
            return;
        }
    }
}

bool TfrmMain::HandleDialogMessage(MSG& message) {
    // handle_ is empty once the window is closed; later messages are then left to the loop.
    if (!handle_ || (message.hwnd != Handle() && IsChild(Handle(), message.hwnd) == FALSE)) {
        return false;
    }
    // A negative GetKeyState means the key is down. The message goes straight to the focused
    // control, past IsDialogMessage, and true keeps the loop from dispatching it a second time.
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
        // FALSE tells the dialog manager not to set a default focus.
        return FALSE;
    }
    auto* self = ParamAs<TfrmMain*>(GetWindowLongPtrA(window, DWLP_USER));
    // The stored pointer is null before WM_INITDIALOG and again once TWindowDestroyer has cleared
    // it; FALSE then leaves the message to default handling.
    return self == nullptr ? FALSE : self->HandleMessage(message, wParam, lParam);
}

INT_PTR TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // For this message the dialog procedure returns the brush itself as the result; a null
        // brush reads as FALSE and gives the default colours.
        return reinterpret_cast<INT_PTR>(ControlColour(ParamAs<HWND>(lParam), ParamAs<HDC>(wParam)));
    case WM_CLOSE:
        Guarded(Handle(), [this] { btnCloseClick(); });
        return TRUE;
    case kSearchEnded:
        SearchEnded();
        return TRUE;
    case WM_VSCROLL:
        // The up-down has already moved when this arrives, so ShowVersion only has to read its
        // position.
        if (ParamAs<HWND>(lParam) == udVersion) {
            Guarded(Handle(), [this] { ShowVersion(); });
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Esc arrives here too: the dialog manager sends IDCANCEL, which is kIdClose, with a zero code,
// and BN_CLICKED is zero.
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

// The brush fills the control and the background colour lies behind its letters, so both must be
// the same colour. The caller must not delete the brush: it belongs either to redBrush_ or to the
// system.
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
    // The clamp stops at the limits: 222 with -1 gives 221, while 500 with +1 stays 500.
    SendMessageA(udVersion, UDM_SETPOS32, 0,
                 std::clamp(position + delta, form::kVersionMin, form::kVersionMax));
    ShowVersion();
}

void TfrmMain::ShowVersion() {
    // Only a new value is a change of the version.
    const std::string text = std::to_string(static_cast<int>(SendMessageA(udVersion, UDM_GETPOS32, 0, 0)));
    // Setting the text raises EN_CHANGE, which runs edtVersionChange. Pressing Up at 500 leaves
    // the text equal, so the rules hear nothing.
    if (text != WindowText(edtVersion)) {
        SetWindowTextA(edtVersion, text.c_str());
    }
}

void TfrmMain::btnCloseClick() {
    // Only the window goes; this object stays valid, so a handler running inside it can return
    // normally. Handle() is null from here on.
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

HFONT TfrmMain::FontFor(const std::wstring& text) const {
    // Once the captions need the fallback, every later text takes it too, without a glyph test.
    if (captionFont_ == fallbackFont_.get()) {
        return captionFont_;
    }
    const main_window::win32::TWindowDC dc(Handle(), font_.get());
    std::vector<WORD> glyphs(text.size());
    const DWORD found = GetGlyphIndicesW(dc.Get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                         GGI_MARK_NONEXISTING_GLYPHS);
    // The flag above marks a missing glyph as 0xFFFF. A failed lookup counts as lacking, so doubt
    // leads to the fallback font.
    const bool lacking =
        found == GDI_ERROR || std::find(glyphs.begin(), glyphs.end(), 0xFFFF) != glyphs.end();
    return lacking ? fallbackFont_.get() : font_.get();
}

// Uses the wide calls so that a path with letters outside the ANSI code page keeps them. The font
// is chosen first because the width measured below depends on it.
void TfrmMain::SetUTPathCaption(const std::string& caption, const std::string& tip) {
    const std::wstring text = main_window::win32::Widen(caption);
    HFONT font = FontFor(text);
    SendMessageW(pnlUTPath, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowTextW(pnlUTPath, text.c_str());

    std::wstring tipText = main_window::win32::Widen(tip);
    // Where the panel shows only part of the path, the tooltip gives it whole.
    RECT inside{};
    GetClientRect(pnlUTPath, &inside);
    SIZE extent{};
    const main_window::win32::TWindowDC dc(pnlUTPath, font);
    if (GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent) != FALSE &&
        extent.cx > inside.right) {
        // Leading spaces are dropped from the tooltip's copy. For text of spaces alone the search
        // gives npos, which min turns into the length, so substr yields an empty string instead of
        // throwing.
        tipText = text.substr(std::min(text.find_first_not_of(L' '), text.size())) + L"\n" + tipText;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is identified by the panel's handle, and the tooltip subclasses the panel to see
    // the mouse. The same hwnd and uId must be given on updates, or the tool is not found.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(pnlUTPath);
    tool.lpszText = tipText.data();
    // The first call creates the tooltip and adds the tool; later calls only replace its text. If
    // creation fails, pathTip_ stays null and the next call tries again.
    if (pathTip_ == nullptr) {
        pathTip_ =
            CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
        if (pathTip_ == nullptr) {
            return; // the panel still shows the folder; only the hint is missing
        }
        // A width makes the tooltip break its lines at "\n".
        SendMessageW(pathTip_, TTM_SETMAXTIPWIDTH, 0, MulDiv(480, dpi_, USER_DEFAULT_SCREEN_DPI));
        SendMessageW(pathTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    SendMessageW(pathTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string TfrmMain::VersionText() const {
    return WindowText(edtVersion);
}

std::string TfrmMain::ResultCaption() const {
    return WindowText(pnlResult);
}

void TfrmMain::SetResult(const std::string& caption, TResultLook look) {
    // Set before the text, since the repaint asks ControlColour, which reads this field. The
    // InvalidateRect below covers a new look with an unchanged caption.
    resultLook_ = look;
    SetWindowTextA(pnlResult, caption.c_str());
    InvalidateRect(pnlResult, nullptr, TRUE);
}

void TfrmMain::ClearFiles() {
    SendMessageA(cmbINIFiles, CB_RESETCONTENT, 0, 0);
}

void TfrmMain::AddFile(const std::string& name) {
    // The list is created without CBS_SORT, so names are appended and SelectedIndex counts in the
    // order they were added.
    const LRESULT index = SendMessageA(cmbINIFiles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (index == CB_ERR || index == CB_ERRSPACE) {
        throw std::bad_alloc();
    }
}

void TfrmMain::SelectFirstFile() {
    // On an empty list this selects nothing, and SelectedIndex then gives -1.
    SendMessageA(cmbINIFiles, CB_SETCURSEL, 0, 0);
}

int TfrmMain::SelectedIndex() const {
    const LRESULT index = SendMessageA(cmbINIFiles, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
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
    // The focus must move before EnableWindow: a disabled window that still held it would leave
    // the keyboard without a target.
    if (!enabled && GetFocus() == window) {
        // A disabled control keeps no focus: it moves on to the next control, as Tab would.
        SendMessageA(Handle(), WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(window, enabled ? TRUE : FALSE);
}

bool TfrmMain::Confirm(const std::string& message) {
    return main_window::win32::ConfirmBox(Handle(), message);
}
