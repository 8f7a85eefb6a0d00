/*
 * Sends real keys and clicks to the window and checks what they do: Enter and Esc, the Alt
 * accelerators, the Tab order, the version's steps and the ways to close. A test prepares the game
 * folder if it needs one, opens the window, acts through WindowTest's helpers, then reads files,
 * texts, focus, recorded boxes and the quit state. The parameterised suites keep their cases in
 * rows, and a row's name becomes part of the test's name. The TfrmMain object outlives its closed
 * window, which is why IsWindow can still be asked about its handle.
 */
#include "window_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace {

using win32_window_test::TAnswer;
using win32_window_test::Text;
using win32_window_test::WindowTest;

// The focus is a pointer to member because the rows exist before any window does; the test applies
// it to the window it opened. A row with the last three fields false expects the key to do
// nothing.
struct KeyRow {
    const char* name;
    bool withFile;         // KorboClient222.ini exists, so Copy is enabled
    HWND TfrmMain::*focus; // where the focus is when the key is pressed
    WORD key;
    WORD modifier; // held around the key, 0 for none
    bool extended; // the keypad's Enter
    bool copies;   // KorboClient223.ini is created
    bool asks;     // a question opens (and is declined)
    bool closes;   // the window closes and the loop ends with 0
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// bytes.
void PrintTo(const KeyRow& row, std::ostream* out) {
    *out << row.name;
}

class EnterAndEsc : public WindowTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(EnterAndEsc, ActAsTheDefaultAndCancelButtons) {
    const KeyRow& row = GetParam();
    MakeSystemFolder();
    if (row.withFile) {
        AddFile("KorboClient222.ini");
    }
    Open();
    // Away from 222, the file that exists, so that a copy shows as a new file, KorboClient223.ini.
    // The focus is set after this click, to be the last thing arranged before the key.
    SetVersion(223);
    FocusOn((*window).*row.focus);

    // A 0 has to become an empty list: passed on as a modifier, it would be sent as a key of its
    // own.
    if (row.modifier == 0) {
        Press(row.key, {}, row.extended);
    } else {
        Press(row.key, {row.modifier}, row.extended);
    }

    EXPECT_EQ(Exists("KorboClient223.ini"), row.copies);
    EXPECT_EQ(boxes.Shown().size(), row.asks ? 1U : 0U);
    EXPECT_EQ(IsWindow(window->Handle()) != FALSE, !row.closes);
    EXPECT_EQ(quit, row.closes);
    // quitCode starts at 0, so for a row that stays open this holds by itself; for a closing row
    // it is the code from WM_QUIT.
    EXPECT_EQ(quitCode, 0U);
}

// Two rows show the default button moving: with the focus on the list Enter takes Copy and creates
// the 223 file, with the focus on btnDelete the same key asks a question and creates nothing.
// ShiftEnterDoesNothing sends Shift down, Enter down, Enter up, Shift up, and expects no file, no
// box and an open window.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnterAndEsc,
    ::testing::Values(
        KeyRow{"EnterOnTheListCopies", true, &TfrmMain::cmbINIFiles, VK_RETURN, 0, false, true, false, false},
        KeyRow{"EnterOnTheVersionCopies", true, &TfrmMain::edtVersion, VK_RETURN, 0, false, true, false,
               false},
        KeyRow{"KeypadEnterCopies", true, &TfrmMain::cmbINIFiles, VK_RETURN, 0, true, true, false, false},
        KeyRow{"EnterOnCopyCopies", true, &TfrmMain::btnCopy, VK_RETURN, 0, false, true, false, false},
        KeyRow{"ShiftEnterDoesNothing", true, &TfrmMain::cmbINIFiles, VK_RETURN, VK_SHIFT, false, false,
               false, false},
        KeyRow{"CtrlEnterDoesNothing", true, &TfrmMain::cmbINIFiles, VK_RETURN, VK_CONTROL, false, false,
               false, false},
        KeyRow{"AltEnterDoesNothing", true, &TfrmMain::edtVersion, VK_RETURN, VK_MENU, false, false, false,
               false},
        KeyRow{"EnterOnRemoveTakesRemove", true, &TfrmMain::btnDelete, VK_RETURN, 0, false, false, true,
               false},
        KeyRow{"EnterOnCloseCloses", true, &TfrmMain::btnClose, VK_RETURN, 0, false, false, false, true},
        KeyRow{"EnterWithCopyDisabledDoesNothing", false, &TfrmMain::cmbINIFiles, VK_RETURN, 0, false, false,
               false, false},
        KeyRow{"EscCloses", true, &TfrmMain::cmbINIFiles, VK_ESCAPE, 0, false, false, false, true},
        KeyRow{"EscOnCopyCloses", true, &TfrmMain::btnCopy, VK_ESCAPE, 0, false, false, false, true}),
    [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, EscClosesWhenEveryOtherControlIsDisabled) {
    Open();
    // The premise of the test: no game folder was registered, so the list is disabled and cannot
    // take the key.
    ASSERT_FALSE(IsWindowEnabled(window->cmbINIFiles));
    Press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(window->Handle()));
    EXPECT_TRUE(quit);
    EXPECT_EQ(quitCode, 0U);
}

struct CloseRow {
    const char* name;
    UINT message;
    WPARAM wParam;
};

void PrintTo(const CloseRow& row, std::ostream* out) {
    *out << row.name;
}

class Closing : public WindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(Closing, EndsTheLoopWithZero) {
    Open();
    // Posted, so that it comes through the loop. Pump reads on until the queue is empty and so
    // also meets the WM_QUIT that follows from the closing.
    PostMessageA(window->Handle(), GetParam().message, GetParam().wParam, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window->Handle()));
    EXPECT_TRUE(quit);
    EXPECT_EQ(quitCode, 0U);
}

// The default window procedure turns SC_CLOSE into WM_CLOSE, so both rows should end alike.
INSTANTIATE_TEST_SUITE_P(Rows, Closing,
                         ::testing::Values(CloseRow{"TitleBarCloseButton", WM_CLOSE, 0},
                                           CloseRow{"SystemMenuClose", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, CloseButtonEndsTheLoopWithZero) {
    Open();
    // The window is gone by the time BM_CLICK returns; the Pump inside Click then finds WM_QUIT.
    Click(window->btnClose);
    EXPECT_FALSE(IsWindow(window->Handle()));
    EXPECT_TRUE(quit);
    EXPECT_EQ(quitCode, 0U);
}

TEST_F(WindowTest, AltCCopies) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    SetVersion(223);
    // A letter's virtual key is its capital's character code. With Alt held it arrives as a system
    // character, which the dialog step matches against the captions' accelerators.
    Press('C', {VK_MENU});
    EXPECT_TRUE(Exists("KorboClient223.ini"));
    EXPECT_EQ(Text(window->pnlResult), " KorboClient223.ini created");
}

TEST_F(WindowTest, AltRAsksToRemove) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // Planned before the key, because the box opens while Press is still handling it.
    boxes.Answer(TAnswer::No);
    Press('R', {VK_MENU});
    // Has to stop the test when it fails: front() on an empty list is undefined.
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown().front().text,
              PathOf("KorboClient222.ini") + "\n\nRemove this Korbo Client INI File?");
    EXPECT_TRUE(Exists("KorboClient222.ini"));
}

TEST_F(WindowTest, AltFMovesTheFocusToTheList) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // Starts away from the list, so that arriving there proves a move.
    FocusOn(window->btnClose);
    Press('F', {VK_MENU});
    EXPECT_EQ(FocusName(), "cmbINIFiles");
}

// The focus, the window and the boxes are all checked, so that Alt+V can neither move, close nor
// ask unnoticed.
TEST_F(WindowTest, AltVLeavesTheFocusWhereItIs) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    FocusOn(window->btnClose);
    Press('V', {VK_MENU});
    EXPECT_EQ(FocusName(), "btnClose");
    EXPECT_TRUE(IsWindow(window->Handle()));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(WindowTest, TabWalksTheListTheVersionRemoveCopyAndClose) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // The first entry is the focus after Open, before any Tab. Five presses give six names, and
    // the last equals the first: the order is a closed circle.
    std::vector<std::string> visited{FocusName()};
    for (int i = 0; i < 5; ++i) {
        Press(VK_TAB);
        visited.push_back(FocusName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"cmbINIFiles", "edtVersion", "btnDelete", "btnCopy",
                                                 "btnClose", "cmbINIFiles"}));
}

struct SpinRow {
    const char* name;
    int start;
    WORD key;
    int presses;
    int shown; // the version field afterwards
};

void PrintTo(const SpinRow& row, std::ostream* out) {
    *out << row.name;
}

class Spinner : public WindowTest, public ::testing::WithParamInterface<SpinRow> {};

// The field, the result panel and the up-down's own position are read separately, as each could
// lag behind the others.
TEST_P(Spinner, StepsByOneWithinItsLimitsWithoutWrapping) {
    const SpinRow& row = GetParam();
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // For a start of 500 this sets 499 and clicks once, so the upper limit itself can be a start.
    SetVersion(row.start);
    FocusOn(window->edtVersion);
    for (int i = 0; i < row.presses; ++i) {
        Press(row.key);
    }
    const std::string version = std::to_string(row.shown);
    EXPECT_EQ(Text(window->edtVersion), version);
    EXPECT_EQ(Text(window->pnlResult), " KorboClient" + version + ".ini");
    EXPECT_EQ(static_cast<int>(SendMessageA(window->udVersion, UDM_GETPOS32, 0, 0)), row.shown);
}

// DownStopsAt220 goes from 221 to 220 on the first press and stays there for the other two.
// UpStopsAt500 does the same from 499, where wrapping would have led to 220.
INSTANTIATE_TEST_SUITE_P(Rows, Spinner,
                         ::testing::Values(SpinRow{"UpFromTheStart", 222, VK_UP, 1, 223},
                                           SpinRow{"DownFromTheStart", 222, VK_DOWN, 1, 221},
                                           SpinRow{"DownStopsAt220", 221, VK_DOWN, 3, 220},
                                           SpinRow{"UpStopsAt500", 499, VK_UP, 3, 500},
                                           SpinRow{"NoThousandsSeparatorNorWrap", 500, VK_UP, 1, 500}),
                         [](const auto& row) { return row.param.name; });

// `start` is the position before the single click, `shown` the one both texts must give after it.
struct ArrowRow {
    const char* name;
    bool withFile; // without a file the version field is disabled
    int start;
    bool up;
    int shown;
};

void PrintTo(const ArrowRow& row, std::ostream* out) {
    *out << row.name;
}

class Arrows : public WindowTest, public ::testing::WithParamInterface<ArrowRow> {};

TEST_P(Arrows, StepTheVersionAlsoWhileTheFieldIsDisabled) {
    const ArrowRow& row = GetParam();
    MakeSystemFolder();
    if (row.withFile) {
        AddFile("KorboClient222.ini");
    }
    Open();
    // Makes sure the row really tests the state it names: the field is enabled just when there is
    // a file.
    ASSERT_EQ(IsWindowEnabled(window->edtVersion) != FALSE, row.withFile);
    // Set directly, not with SetVersion, so that the row's click is the only one.
    SendMessageA(window->udVersion, UDM_SETPOS32, 0, row.start);
    ClickArrow(row.up);
    const std::string version = std::to_string(row.shown);
    EXPECT_EQ(Text(window->edtVersion), version);
    EXPECT_EQ(Text(window->pnlResult), " KorboClient" + version + ".ini");
}

// UpWithTheFieldDisabled sets 222 and still expects 223 after the click. In the two limit rows the
// click changes nothing, yet both texts must show the limit.
INSTANTIATE_TEST_SUITE_P(Rows, Arrows,
                         ::testing::Values(ArrowRow{"UpWithTheFieldEnabled", true, 222, true, 223},
                                           ArrowRow{"DownWithTheFieldEnabled", true, 222, false, 221},
                                           ArrowRow{"UpWithTheFieldDisabled", false, 222, true, 223},
                                           ArrowRow{"UpStopsAt500", true, 500, true, 500},
                                           ArrowRow{"DownStopsAt220", false, 220, false, 220}),
                         [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, TheVersionFieldTakesNoTyping) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    FocusOn(window->edtVersion);
    // A digit and then Backspace: the text may neither grow nor shrink.
    Press('5');
    Press(VK_BACK);
    EXPECT_EQ(Text(window->edtVersion), "222");
}

} // namespace
