#pragma once

#include "main_window/rules/Captions.h"
#include "main_window/win32/MainU.h"

#include <array>

// The form of TfrmMain: its controls in tab order (which is also their order from top to bottom), with
// their places and sizes in pixels at 96 dpi relative to their parent's client area, their captions and
// the ids their notifications carry. The controls of gbOptions are created as siblings of the group box,
// offset by its origin, so that their notifications reach the window; the group box comes last, below
// them, and never paints over them.
namespace main_window::win32::form {

namespace captions = main_window::captions;

enum class TKind { Label, Panel, ComboBox, Edit, UpDown, Button, GroupBox };

struct TControl {
    HWND TfrmMain::*field;
    TKind kind;
    bool inGroup; // placed on gbOptions
    int left;
    int top;
    int width; // labels take the size of their text
    int height;
    const char* caption; // the source text, shown through Tr
    int id;
};

constexpr const char* kCaption = "Korbo Client INI Copier";
constexpr int kClientWidth = 398;
constexpr int kClientHeight = 169;
// "MS Sans Serif" 8 pt; the form's font height is -11 at 96 dpi.
constexpr const char* kFontName = "MS Sans Serif";
// A bitmap font of one code page: a text with a letter it lacks (a path in another script, or the
// captions in Russian or Greek) is shown in its TrueType successor at the same size, which has Greek,
// Cyrillic and more of its own, and which Windows links to fonts of the scripts it lacks. ("MS Shell Dlg"
// maps to it on Western Windows, but to Tahoma under Wine, whose copy has no Greek.)
constexpr const char* kFallbackFontName = "Microsoft Sans Serif";
constexpr int kFontPoints = 8;
constexpr int kGroupLeft = 5;
constexpr int kGroupTop = 2;
constexpr int kItemHeight = 13;
constexpr int kDropDownCount = 8;

constexpr int kIdCopy = 100;
constexpr int kIdClose = IDCANCEL; // Esc
constexpr int kIdDelete = 101;
constexpr int kIdFiles = 102;
constexpr int kIdVersion = 103;

constexpr int kVersionMin = 220;
constexpr int kVersionMax = 500;
constexpr int kVersionStart = 222;

inline constexpr std::array kControls = {
    TControl{&TfrmMain::lblPath, TKind::Label, true, 11, 18, 62, 13, captions::kPath, 110},
    TControl{&TfrmMain::pnlUTPath, TKind::Panel, true, 109, 14, 269, 21, "pnlUTPath", 111},
    TControl{&TfrmMain::lblFiles, TKind::Label, true, 11, 46, 57, 13, captions::kFiles, 112},
    TControl{&TfrmMain::cmbINIFiles, TKind::ComboBox, true, 109, 42, 204, 21, "", kIdFiles},
    TControl{&TfrmMain::lblVersion, TKind::Label, true, 11, 74, 83, 13, captions::kVersion, 113},
    TControl{&TfrmMain::edtVersion, TKind::Edit, true, 109, 70, 61, 21, "222", kIdVersion},
    TControl{&TfrmMain::udVersion, TKind::UpDown, true, 170, 70, 16, 21, "", 114},
    TControl{&TfrmMain::lblResult, TKind::Label, true, 11, 102, 33, 13, captions::kResult, 115},
    TControl{&TfrmMain::pnlResult, TKind::Panel, true, 109, 98, 269, 21, "", 116},
    TControl{&TfrmMain::btnDelete, TKind::Button, true, 320, 42, 58, 21, captions::kRemove, kIdDelete},
    TControl{&TfrmMain::btnCopy, TKind::Button, false, 243, 139, 71, 25, captions::kCopy, kIdCopy},
    TControl{&TfrmMain::btnClose, TKind::Button, false, 321, 139, 71, 25, captions::kClose, kIdClose},
    TControl{&TfrmMain::gbOptions, TKind::GroupBox, false, kGroupLeft, kGroupTop, 387, 131, "", 117},
};

// `pixels` at 96 dpi scaled to `dpi`.
int Scale(int pixels, int dpi);

// Creates the controls of the table on frmMain's window in their places at `dpi`, with `font`, each into
// its field of frmMain; binds the up-down to the version field and makes Copy the default button. Throws
// when a control cannot be created.
void CreateControls(TfrmMain& frmMain, HFONT font, int dpi);

} // namespace main_window::win32::form
