#pragma once

#include "main_window/rules/MainRules.h"

#include <memory>
#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The utility's one window on the Win32 API: a modeless dialog box holding the form's thirteen controls
// under their form names, as window handles, laid out at the form's pixels scaled with the DPI at
// creation. It keeps no state besides its controls; what it does lives in the toolkit-free rules, to
// which it lends the controls.
class TfrmMain : private main_window::TMainControls {
public:
    // Creates the window hidden and runs the creation steps: sets the application title, shows the System
    // folder that `search` found (or why it is missing) and fills the list. A registry failure escapes, for
    // the caller to show. A search that goes on past its wait is kept, and its answer shown when it ends.
    explicit TfrmMain(game_search::PendingGame search);
    // The same with a search started here.
    TfrmMain() : TfrmMain(game_search::PendingGame{}) {}
    ~TfrmMain() override = default;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    HWND Handle() const { return handle_.get(); }
    int Dpi() const { return dpi_; }
    // Whether the search is still reading somewhere.
    bool Searching() const { return !search_.Ended(); }

    // Shows the window, centred on the desktop, with the focus on the first control that can take it.
    void Show();

    // The message loop's keyboard step for this window: Tab, Enter (Copy, the default button), Esc
    // (Close, the cancel button) and the Alt accelerators. Dispatches the message when it belongs to the
    // window and returns true; false for a message of another window, which the loop dispatches itself.
    bool HandleDialogMessage(MSG& message);

    // The form's controls, in the order the form publishes them.
    HWND btnCopy = nullptr;
    HWND btnClose = nullptr;
    HWND gbOptions = nullptr;
    HWND lblPath = nullptr;
    HWND pnlUTPath = nullptr;
    HWND lblFiles = nullptr;
    HWND cmbINIFiles = nullptr;
    HWND lblVersion = nullptr;
    HWND edtVersion = nullptr;
    HWND udVersion = nullptr;
    HWND lblResult = nullptr;
    HWND pnlResult = nullptr;
    HWND btnDelete = nullptr;

    // The System Path panel's tooltip window; nullptr until the panel has a caption.
    HWND PathTooltip() const { return pathTip_; }

    // Moves the up-down by `delta` within its limits and shows its position in the version field.
    void StepVersion(int delta);

    // Closes the window; the program's message loop then ends with 0.
    void btnCloseClick();
    void edtVersionChange();
    void btnCopyClick();
    void btnDeleteClick();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(WORD id, WORD code);
    void SearchEnded();
    HBRUSH ControlColour(HWND control, HDC dc);

    void FocusFirstControl();
    void ShowVersion();
    // The form's font where it has a glyph for every letter of `text`, else the fallback font.
    HFONT FontFor(const std::wstring& text) const;

    // The controls as the rules see them.
    std::string Caption() const override;
    void SetApplicationTitle(const std::string& title) override;
    void SetUTPathCaption(const std::string& caption, const std::string& tip) override;
    std::string VersionText() const override;
    std::string ResultCaption() const override;
    void SetResult(const std::string& caption, main_window::TResultLook look) override;
    void ClearFiles() override;
    void AddFile(const std::string& name) override;
    void SelectFirstFile() override;
    int SelectedIndex() const override;
    void SetEnabled(main_window::TSwitchable control, bool enabled) override;
    bool Confirm(const std::string& message) override;

    // Messages sent while the window goes away find no window object any more, also when the
    // constructor failed half-way.
    struct TWindowDestroyer {
        void operator()(HWND window) const {
            SetWindowLongPtrA(window, DWLP_USER, 0);
            DestroyWindow(window);
        }
    };
    struct TObjectDeleter {
        void operator()(void* object) const { DeleteObject(object); }
    };

    // The fonts and the brush outlive the window that uses them.
    std::unique_ptr<HFONT__, TObjectDeleter> font_;
    std::unique_ptr<HFONT__, TObjectDeleter> fallbackFont_;
    // One of the two: the captions' font.
    HFONT captionFont_ = nullptr;
    std::unique_ptr<HBRUSH__, TObjectDeleter> redBrush_;
    std::unique_ptr<HWND__, TWindowDestroyer> handle_;
    int dpi_ = USER_DEFAULT_SCREEN_DPI;
    // Owned by the window, and destroyed with it.
    HWND pathTip_ = nullptr;
    // pnlResult's colour, which a static control cannot hold itself.
    main_window::TResultLook resultLook_ = main_window::TResultLook::Pending;
    // After the window, so that the search forgets the window before it goes.
    game_search::PendingGame search_;
    main_window::TMainRules rules_{*this};
};
