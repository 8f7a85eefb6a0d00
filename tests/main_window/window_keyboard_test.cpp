/*
 * Sends real key events to the open window and checks which command they reach. Enter acts on the
 * focused button, or on Copy when the focus is in a field; Esc closes, and Alt with a letter picks
 * a control. Results are read from their effects: a new file, a message box, a moved focus or a
 * closed window. Enter and Esc are checked straight after the key, whereas the Alt keys need a
 * wait because Qt acts on them with a delay.
 */
#include "window_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using test_support::WindowTest;

// One key press and its three possible effects. A row with all three false expects the key to be
// ignored.
struct KeyRow {
    const char* name;
    bool withFile;     // KorboClient222.ini exists, so Copy is enabled
    // The widget's object name, looked up with findChild. It has to match exactly, since an
    // unknown name yields a null pointer.
    const char* focus; // where the focus is when the key is pressed
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool copies; // KorboClient223.ini is created
    bool asks;   // a confirmation opens (and is declined)
    bool closes; // the window closes
};

void PrintTo(const KeyRow& row, std::ostream* out) {
    *out << row.name;
}

class EnterAndEsc : public WindowTest, public ::testing::WithParamInterface<KeyRow> {};

// The spinner is turned to 223 first, so that a copy has a new target and asks nothing. Any box
// that appears then comes from Remove. The spy counts finished signals, so a window closed twice
// by one key would fail too.
TEST_P(EnterAndEsc, ActAsTheDefaultAndCancelButtons) {
    const KeyRow& row = GetParam();
    prefix.MakeSystemFolder();
    if (row.withFile) {
        AddFile("KorboClient222.ini");
    }
    Open();
    StepVersion(+1);
    QSignalSpy finished(window.get(), &QDialog::finished);
    FocusOn(window->findChild<QWidget*>(row.focus));

    Press(row.key, row.modifiers);

    EXPECT_EQ(Exists("KorboClient223.ini"), row.copies);
    EXPECT_EQ(boxes.Shown().size(), row.asks ? 1u : 0u);
    EXPECT_EQ(window->isVisible(), !row.closes);
    EXPECT_EQ(finished.count(), row.closes ? 1 : 0);
}

// Enter with Shift, Ctrl or Alt must not copy, but the keypad's Enter must, although it carries a
// modifier of its own. On Remove or Close, Enter takes that button instead of the default Copy.
// Without a file Copy is disabled, and Enter must neither copy nor close.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnterAndEsc,
    ::testing::Values(
        KeyRow{"EnterOnTheListCopies", true, "cmbINIFiles", Qt::Key_Return, Qt::NoModifier, true, false,
               false},
        KeyRow{"EnterOnTheVersionCopies", true, "edtVersion", Qt::Key_Return, Qt::NoModifier, true, false,
               false},
        KeyRow{"KeypadEnterCopies", true, "cmbINIFiles", Qt::Key_Enter, Qt::KeypadModifier, true, false,
               false},
        KeyRow{"EnterOnCopyCopies", true, "btnCopy", Qt::Key_Return, Qt::NoModifier, true, false, false},
        KeyRow{"ShiftEnterDoesNothing", true, "cmbINIFiles", Qt::Key_Return, Qt::ShiftModifier, false, false,
               false},
        KeyRow{"CtrlEnterDoesNothing", true, "cmbINIFiles", Qt::Key_Return, Qt::ControlModifier, false, false,
               false},
        KeyRow{"AltEnterDoesNothing", true, "edtVersion", Qt::Key_Return, Qt::AltModifier, false, false,
               false},
        KeyRow{"EnterOnRemoveTakesRemove", true, "btnDelete", Qt::Key_Return, Qt::NoModifier, false, true,
               false},
        KeyRow{"EnterOnCloseCloses", true, "btnClose", Qt::Key_Return, Qt::NoModifier, false, false, true},
        KeyRow{"EnterWithCopyDisabledDoesNothing", false, "cmbINIFiles", Qt::Key_Return, Qt::NoModifier,
               false, false, false},
        KeyRow{"EscCloses", true, "cmbINIFiles", Qt::Key_Escape, Qt::NoModifier, false, false, true},
        KeyRow{"EscOnCopyCloses", true, "btnCopy", Qt::Key_Escape, Qt::NoModifier, false, false, true}),
    [](const auto& row) { return row.param.name; });

// No System folder is made here, so the list is disabled. Esc must still reach the window with so
// little left to hold the focus.
TEST_F(WindowTest, EscClosesWhenEveryOtherControlIsDisabled) {
    Open();
    ASSERT_FALSE(window->cmbINIFiles->isEnabled());
    QSignalSpy finished(window.get(), &QDialog::finished);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(WindowTest, AltCCopies) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    StepVersion(+1);
    Press(Qt::Key_C, Qt::AltModifier);
    // A mnemonic clicks its button a moment later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Exists("KorboClient223.ini"); }));
    // Waited for separately, because the file can exist before the panel reports it.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return window->pnlResult->text() == " KorboClient223.ini created"; }));
}

// No answer is prepared, and the file must still be there afterwards: asking alone removes
// nothing.
TEST_F(WindowTest, AltRAsksToRemove) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    Press(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.Shown().empty(); }));
    EXPECT_EQ(boxes.Shown().front().text,
              "C:\\UT\\System\\KorboClient222.ini\n\nRemove this Korbo Client INI File?");
    EXPECT_TRUE(Exists("KorboClient222.ini"));
}

// The focus starts on Close, so finding it on the list proves that the key moved it.
TEST_F(WindowTest, AltFMovesTheFocusToTheList) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    FocusOn(window->btnClose);
    Press(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == window->cmbINIFiles; }));
}

TEST_F(WindowTest, AltVLeavesTheFocusWhereItIs) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    FocusOn(window->btnClose);
    Press(Qt::Key_V, Qt::AltModifier);
    // There is no event to wait for when nothing should happen. The pause gives a delayed reaction
    // time to show itself before the focus is checked.
    QTest::qWait(300);
    EXPECT_EQ(QApplication::focusWidget(), window->btnClose);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
