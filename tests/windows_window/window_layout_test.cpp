/*
 * Checks how the window looks: the place and size of its controls, its font, its frame and the
 * version controls' range and styles. Expected sizes are written for 96 dpi and scaled to the DPI
 * from ExpectedDpi, which an environment variable can change. The HighDpi test uses that: it sets
 * LogPixels to 192, starts this same program with the variable set and a filter for two of the
 * WindowTest cases, and judges them by the exit code. The variable also keeps such a child from
 * starting another.
 */
#include "main_window/win32/MessageParams.h"
#include "main_window/win32/WindowDC.h"
#include "window_fixture.h"

#include <array>
#include <commctrl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using win32_window_test::Text;
using win32_window_test::WindowTest;

// The DPI this run expects: 96 unless the 192-dpi test started it with another one.
int ExpectedDpi() {
    const char* dpi = std::getenv("KORBO_EXPECTED_DPI");
    // A text that is no number gives 0 through atoi, and the layout test then stops at its check
    // of the window's DPI.
    return dpi == nullptr ? USER_DEFAULT_SCREEN_DPI : std::atoi(dpi);
}

// RECT serves as four plain numbers here: `right` and `bottom` hold the width and height, not
// edges. For btnDelete at 96 dpi, inside the group, the left edge is 5 + 320 = 325 and the right
// one 325 + 58 = 383.
struct ControlRow {
    const char* name;
    HWND TfrmMain::*control;
    bool inGroup; // on gbOptions, whose origin is 5, 2
    RECT form;    // left, top, width, height at 96 dpi; labels only their place, they take their text's size
    bool label;
};

// The form's controls at 96 dpi, relative to their parent.
const std::vector<ControlRow> kForm = {
    {"gbOptions", &TfrmMain::gbOptions, false, {5, 2, 387, 131}, false},
    {"btnCopy", &TfrmMain::btnCopy, false, {243, 139, 71, 25}, false},
    {"btnClose", &TfrmMain::btnClose, false, {321, 139, 71, 25}, false},
    {"lblPath", &TfrmMain::lblPath, true, {11, 18, 0, 0}, true},
    {"lblFiles", &TfrmMain::lblFiles, true, {11, 46, 0, 0}, true},
    {"lblVersion", &TfrmMain::lblVersion, true, {11, 74, 0, 0}, true},
    {"lblResult", &TfrmMain::lblResult, true, {11, 102, 0, 0}, true},
    {"pnlUTPath", &TfrmMain::pnlUTPath, true, {109, 14, 269, 21}, false},
    {"cmbINIFiles", &TfrmMain::cmbINIFiles, true, {109, 42, 204, 21}, false},
    {"btnDelete", &TfrmMain::btnDelete, true, {320, 42, 58, 21}, false},
    {"edtVersion", &TfrmMain::edtVersion, true, {109, 70, 61, 21}, false},
    {"udVersion", &TfrmMain::udVersion, true, {170, 70, 16, 21}, false},
    {"pnlResult", &TfrmMain::pnlResult, true, {109, 98, 269, 21}, false},
};

// The size of `text` in the control's font, its accelerator's ampersand drawn as an underline.
SIZE TextSize(HWND control, const std::string& text) {
    // The control's own font has to be in the DC, or the text would be measured in the DC's
    // default one.
    const main_window::win32::TWindowDC dc(
        control, main_window::win32::ParamAs<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT area{};
    // DT_CALCRECT measures without drawing. The rectangle starts at 0, 0, so its right and bottom
    // are the width and height.
    DrawTextA(dc.Get(), text.c_str(), -1, &area, DT_CALCRECT | DT_SINGLELINE);
    return {area.right, area.bottom};
}

RECT InClient(HWND window, HWND control) {
    RECT area{};
    GetWindowRect(control, &area);
    // A null source means screen coordinates. A RECT is two points in a row, hence the count of 2.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// As text, so that a failed comparison shows both rectangles: {5, 2, 392, 133} reads "5,2
// 387x131".
std::string Describe(const RECT& area) {
    return std::to_string(area.left) + "," + std::to_string(area.top) + " " +
           std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top);
}

TEST_F(WindowTest, LayoutAtTheSystemDpiIsTheFormScaledWithNothingClipped) {
    const int dpi = ExpectedDpi();
    // MulDiv rounds to the nearest pixel: the width of 398 becomes 796 at 192 dpi.
    const auto scale = [dpi](LONG pixels) { return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI); };
    // A long path, so that clipping would show.
    SetFolderValue(game.Path() + "\\Unreal Tournament Game Of The Year Edition");
    Open();
    // Stops here on another DPI, since each size below would then fail for that reason alone.
    ASSERT_EQ(window->Dpi(), dpi);
    HWND form = window->Handle();

    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, scale(398));
    EXPECT_EQ(client.bottom, scale(169));

    for (const ControlRow& row : kForm) {
        SCOPED_TRACE(row.name);
        HWND control = (*window).*row.control;
        // Every control is a child of the window itself, so its notifications reach the window.
        EXPECT_EQ(GetParent(control), form);
        // The group's origin and the control's offset are scaled apart and then added, which can
        // differ from scaling their sum. At 144 dpi, 5 and 11 become 8 and 17, together 25, while
        // 16 would become 24.
        const LONG left = (row.inGroup ? scale(5) : 0) + scale(row.form.left);
        const LONG top = (row.inGroup ? scale(2) : 0) + scale(row.form.top);
        const RECT actual = InClient(form, control);
        // A label is as wide as its text, so its width is compared with the measured text instead
        // of the table. Its right end must stay left of the column at 109 where the group's other
        // controls start.
        if (row.label) {
            EXPECT_EQ(actual.left, left);
            EXPECT_EQ(actual.top, top);
            const SIZE text = TextSize(control, Text(control));
            EXPECT_EQ(actual.right - actual.left, text.cx);
            EXPECT_GE(actual.bottom - actual.top, text.cy);
            EXPECT_LT(actual.right, scale(5) + scale(109)) << "reaches into the control column";
            continue;
        }
        const RECT expected{left, top, left + scale(row.form.right), top + scale(row.form.bottom)};
        EXPECT_EQ(Describe(actual), Describe(expected));
        const std::string caption = Text(control);
        if (!caption.empty() && row.control != &TfrmMain::gbOptions) {
            const SIZE text = TextSize(control, caption);
            RECT inside{};
            GetClientRect(control, &inside);
            EXPECT_LE(text.cy, inside.bottom) << "text higher than its control";
            // The path panel is left out, as the path set above is long on purpose; its height was
            // still checked.
            if (row.control != &TfrmMain::pnlUTPath) {
                EXPECT_LT(text.cx, inside.right) << "text wider than its control";
            }
        }
    }

    // The font: MS Sans Serif at 8 points, and the face really drawn is that one.
    LOGFONTA font{};
    GetObjectA(main_window::win32::ParamAs<HFONT>(SendMessageA(window->pnlResult, WM_GETFONT, 0, 0)),
               sizeof font, &font);
    // A negative height asks for the letters' height without the internal leading. 8 points are
    // 8/72 inch: -11 at 96 dpi and -21 at 192.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, dpi, 72));
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    const main_window::win32::TWindowDC dc(window->pnlResult, main_window::win32::ParamAs<HFONT>(SendMessageA(
                                                                  window->pnlResult, WM_GETFONT, 0, 0)));
    std::array<char, LF_FACESIZE> face{};
    // LOGFONT only tells what was asked for. GDI quietly takes another face when that one is
    // missing, so the face in use is read from the DC.
    GetTextFaceA(dc.Get(), static_cast<int>(face.size()), face.data());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.Get(), &metrics);
    EXPECT_STREQ(face.data(), "MS Sans Serif") << "the font is not installed in the prefix";
    // Only at 96 dpi: a bitmap font comes in fixed sizes, so its height does not simply follow the
    // DPI.
    if (dpi == USER_DEFAULT_SCREEN_DPI) {
        EXPECT_EQ(metrics.tmHeight, 13);
    }
    // A path the form's font can draw keeps it.
    EXPECT_EQ(SendMessageA(window->pnlUTPath, WM_GETFONT, 0, 0),
              SendMessageA(window->pnlResult, WM_GETFONT, 0, 0));
}

// tmHeight includes tmInternalLeading, the room for accents, which differs between fonts. The
// caller subtracts it to compare the letters alone.
TEXTMETRICW FontMetrics(HWND control) {
    const main_window::win32::TWindowDC dc(
        control, main_window::win32::ParamAs<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return metrics;
}

TEST_F(WindowTest, APathInAnotherScriptHasTheFormsLetterHeight) {
    // Letters that MS Sans Serif lacks: the panel takes the fallback font, with letters as high as the
    // form's really are (at 192 dpi the bitmap font has fewer pixels than asked for).
    SetFolderValue(game.Path() + "\\Игры\\Ελληνικά UT");
    Open();
    const TEXTMETRICW path = FontMetrics(window->pnlUTPath);
    const TEXTMETRICW form = FontMetrics(window->pnlResult);
    // Proves that the fallback font is in use; with one font for both, the height check below
    // would hold by itself.
    EXPECT_NE(SendMessageW(window->pnlUTPath, WM_GETFONT, 0, 0),
              SendMessageW(window->pnlResult, WM_GETFONT, 0, 0));
    // Within a pixel: a TrueType font rounds its letter height on its own.
    EXPECT_NEAR(path.tmHeight - path.tmInternalLeading, form.tmHeight - form.tmInternalLeading, 1);
}

TEST_F(WindowTest, IsAFixedFrameWithMinimiseButNoMaximiseCentredOnTheDesktop) {
    Open();
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window->Handle(), GWL_STYLE));
    EXPECT_NE(style & WS_CAPTION, 0U);
    EXPECT_NE(style & WS_SYSMENU, 0U);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0U);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0U);
    EXPECT_EQ(style & WS_THICKFRAME, 0U);
    RECT frame{};
    GetWindowRect(window->Handle(), &frame);
    // The distance between the frame's middle and the screen's. A frame from 310 to 714 on a
    // screen 1024 wide has its middle at 512, so the distance is 0.
    const LONG offX = (frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
    const LONG offY = (frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
    // Halving drops odd pixels, so a little is allowed over both axes together.
    EXPECT_LE(std::abs(offX) + std::abs(offY), 2);
    // Minimising works; the frame keeps its size.
    ShowWindow(window->Handle(), SW_MINIMIZE);
    Pump();
    EXPECT_TRUE(IsIconic(window->Handle()));
    ShowWindow(window->Handle(), SW_RESTORE);
    Pump();
    RECT restored{};
    GetWindowRect(window->Handle(), &restored);
    EXPECT_EQ(restored.right - restored.left, frame.right - frame.left);
    EXPECT_EQ(restored.bottom - restored.top, frame.bottom - frame.top);
}

TEST_F(WindowTest, TheUpDownHasTheVersionRangeAndTheFieldIsAReadOnlyEditBesideIt) {
    Open();
    int low = 0;
    int high = 0;
    // The up-down writes both limits through these pointers, which works because the control
    // belongs to this process.
    SendMessageA(window->udVersion, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 220);
    EXPECT_EQ(high, 500);
    EXPECT_EQ(SendMessageA(window->udVersion, UDM_GETPOS32, 0, 0), 222);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window->udVersion, GWL_STYLE));
    // No wrapping at the limits, upright arrows, and no alignment to a buddy, which would let the
    // up-down change the field's width.
    EXPECT_EQ(style & (UDS_WRAP | UDS_ALIGNLEFT | UDS_ALIGNRIGHT | UDS_HORZ), 0U);
    EXPECT_NE(GetWindowLongPtrA(window->edtVersion, GWL_STYLE) & ES_READONLY, 0);
    // Compared with the whole mask: CBS_DROPDOWNLIST is 3 and shares its bits with CBS_SIMPLE, 1,
    // and CBS_DROPDOWN, 2, so a test for non-zero would accept those too.
    EXPECT_EQ(GetWindowLongPtrA(window->cmbINIFiles, GWL_STYLE) & CBS_DROPDOWNLIST, CBS_DROPDOWNLIST);
}

// Sets HKEY_CURRENT_USER\Control Panel\Desktop value LogPixels, where Wine reads the DPI, for the
// processes started meanwhile; puts back what was there.
class TLogPixels {
public:
    // Does not throw: when the key cannot be opened or written, Set() stays false and the test has
    // to ask for it.
    explicit TLogPixels(DWORD dpi) {
        HKEY desktop = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ | KEY_WRITE, &desktop) !=
            ERROR_SUCCESS) {
            return;
        }
        desktop_.reset(desktop);
        DWORD size = sizeof saved_;
        // Read before the write below, which replaces it. Whether there was a value is kept apart
        // from the value, since the two cases are undone differently.
        hadValue_ = RegQueryValueExA(desktop, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved_),
                                     &size) == ERROR_SUCCESS;
        set_ = RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                              sizeof dpi) == ERROR_SUCCESS;
    }
    ~TLogPixels() {
        if (!desktop_) {
            return;
        }
        if (hadValue_) {
            RegSetValueExA(desktop_.get(), "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_),
                           sizeof saved_);
        } else {
            // There was no value before, so it is removed, not set to some number.
            RegDeleteValueA(desktop_.get(), "LogPixels");
        }
    }
    // A copy would put the old value back while the first object still needs the new one.
    TLogPixels(const TLogPixels&) = delete;
    TLogPixels& operator=(const TLogPixels&) = delete;

    bool Set() const { return set_; }

private:
    // HKEY is a pointer to HKEY__, so a unique_ptr can own it. It does not call RegCloseKey while
    // it is null.
    std::unique_ptr<HKEY__, decltype(&RegCloseKey)> desktop_{nullptr, &RegCloseKey};
    DWORD saved_ = 0;
    bool hadValue_ = false;
    bool set_ = false;
};

// Wine reads the DPI when a process starts: a child run of the layout tests, with LogPixels at 192.
TEST(HighDpi, TheLayoutScalesAt192Dpi) {
    if (ExpectedDpi() != USER_DEFAULT_SCREEN_DPI) {
        GTEST_SKIP() << "this is the child run";
    }
    // Lives to the end of the test, so the old value also comes back when an assertion returns
    // early, and the child starts while 192 is set.
    const TLogPixels logPixels(192);
    ASSERT_TRUE(logPixels.Set());

    // The child runs exactly these tests; a filter that matched none would pass.
    const std::string suite = "WindowTest";
    const std::vector<std::string> layoutTests = {"LayoutAtTheSystemDpiIsTheFormScaledWithNothingClipped",
                                                  "APathInAnotherScriptHasTheFormsLetterHeight"};
    std::string filter;
    const auto& tests = *::testing::UnitTest::GetInstance();
    // Looks each name up among the registered tests, so that renaming a layout test fails here.
    for (const std::string& layout : layoutTests) {
        bool found = false;
        for (int i = 0; i < tests.total_test_suite_count(); ++i) {
            const auto& testSuite = *tests.GetTestSuite(i);
            for (int j = 0; j < testSuite.total_test_count(); ++j) {
                found = found || (testSuite.name() == suite && testSuite.GetTestInfo(j)->name() == layout);
            }
        }
        ASSERT_TRUE(found) << layout;
        // A colon separates the patterns: WindowTest.First:WindowTest.Second.
        filter += filter.empty() ? "" : ":";
        filter += suite;
        filter += ".";
        filter += layout;
    }
    std::array<char, MAX_PATH> self{};
    GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // The path is quoted because it may contain spaces.
    std::string command = "\"" + std::string(self.data()) + "\" --gtest_filter=" + filter;
    // The child inherits this environment, as CreateProcessA gets none of its own. The variable is
    // removed right after the start, so it does not stay set for this process.
    SetEnvironmentVariableA("KORBO_EXPECTED_DPI", "192");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // Handles are inherited, so that the child's output can go where this run's goes.
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &child);
    SetEnvironmentVariableA("KORBO_EXPECTED_DPI", nullptr);
    // Counts as a failure until the child reports something else.
    DWORD exitCode = 1;
    if (started) {
        // If the child still runs after 60 seconds, the code read is STILL_ACTIVE, 259, and the
        // test fails.
        WaitForSingleObject(child.hProcess, 60000);
        GetExitCodeProcess(child.hProcess, &exitCode);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    // Asserted only after the variable is removed and the handles are closed, because a failure
    // returns from the test here.
    ASSERT_TRUE(started);
    EXPECT_EQ(exitCode, 0U) << "the layout test failed at 192 dpi (its output is above)";
}

} // namespace
