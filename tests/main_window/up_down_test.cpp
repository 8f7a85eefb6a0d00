/*
 * Drives a TUpDown with simulated clicks and key presses and checks the number it writes into the
 * line edit tied to it. The fixture puts both widgets in one shown, active window and starts them
 * at 222. The tests then send input and compare the edit's text or position() with the expected
 * value. Where changes are counted, the spy is made after the starting position is written, so
 * that first write is not counted.
 */
#include "main_window/qt/UpDown.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An up-down bound to a read-only edit, 220..500, as the window uses it.
class UpDownTest : public ::testing::Test {
protected:
    // The range is set before the position, so 222 already lies inside it. The host must be active
    // before a test gives the edit the focus, or the key tests would wait in vain. EXPECT is used
    // because GoogleTest's ASSERT macros cannot be used in a constructor.
    UpDownTest() {
        edit.setReadOnly(true);
        edit.setGeometry(0, 0, 61, 21);
        upDown.setGeometry(61, 0, 16, 21);
        upDown.setMinimum(220);
        upDown.setMaximum(500);
        upDown.setPosition(222);
        upDown.setAssociate(&edit);
        host.resize(100, 30);
        host.show();
        QApplication::setActiveWindow(&host);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Points are local to the 16 by 21 control: y 4 falls in its upper half, y 16 in its lower.
    static QPoint UpArrow() { return {8, 4}; }
    static QPoint DownArrow() { return {8, 16}; }

    // Declared first so that it is destroyed last: the two children leave their parent before it
    // goes, and it does not try to delete them itself.
    QWidget host;
    QLineEdit edit{&host};
    TUpDown upDown{&host};
};

enum class Input { Arrows, Keys };

struct StepRow {
    const char* name;
    int start;
    std::vector<int> steps; // +1 up, -1 down
    const char* text;       // what the edit shows afterwards
    int changes;            // how many times the edit's text changed
};

void PrintTo(const StepRow& row, std::ostream* out) {
    *out << row.name;
}

class UpDownSteps : public UpDownTest, public ::testing::WithParamInterface<std::tuple<StepRow, Input>> {};

// Both kinds of input must give the same result. Keys go to the focused edit, not to the up-down,
// so that path also proves that the edit's arrow keys reach the control.
TEST_P(UpDownSteps, MovesWithinTheRangeAndWritesTheEdit) {
    const auto& [row, input] = GetParam();
    upDown.setPosition(row.start);
    ASSERT_EQ(edit.text().toStdString(), std::to_string(row.start));
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    if (input == Input::Keys) {
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &edit; }));
    }
    for (const int step : row.steps) {
        if (input == Input::Arrows) {
            QTest::mouseClick(&upDown, Qt::LeftButton, {}, step > 0 ? UpArrow() : DownArrow());
        } else {
            QTest::keyClick(QApplication::focusWidget(), step > 0 ? Qt::Key_Up : Qt::Key_Down);
        }
    }
    EXPECT_EQ(edit.text().toStdString(), row.text);
    EXPECT_EQ(upDown.position(), std::stoi(row.text));
    EXPECT_EQ(changed.count(), row.changes);
}

// A step past a limit must not rewrite the text. From 499, three steps up give 500 and then two
// refusals, so one change is counted.
const StepRow kStepRows[] = {
    {"UpOnce", 222, {+1}, "223", 1},
    {"DownOnce", 222, {-1}, "221", 1},
    {"EachStepIsOneChange", 222, {+1, +1, +1, -1}, "224", 4},
    {"StopsAtTheMaximum", 499, {+1, +1, +1}, "500", 1},
    {"StopsAtTheMinimum", 221, {-1, -1, -1}, "220", 1},
    {"NoWrapPastTheMaximum", 500, {+1}, "500", 0},
    {"NoWrapPastTheMinimum", 220, {-1}, "220", 0},
    {"LeavesTheMaximumDownwards", 500, {+1, -1}, "499", 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, UpDownSteps,
                         ::testing::Combine(::testing::ValuesIn(kStepRows),
                                            ::testing::Values(Input::Arrows, Input::Keys)),
                         [](const auto& row) {
                             // Each row runs once per input, and test names must be unique, hence
                             // the suffix: UpOnce_Arrows and UpOnce_Keys.
                             return std::string(std::get<0>(row.param).name) +
                                    (std::get<1>(row.param) == Input::Arrows ? "_Arrows" : "_Keys");
                         });

TEST_F(UpDownTest, KeepsWorkingWhileTheEditIsDisabled) {
    edit.setEnabled(false);
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    QTest::mouseClick(&upDown, Qt::LeftButton, {}, UpArrow());
    EXPECT_TRUE(upDown.isEnabled());
    EXPECT_EQ(edit.text(), "223");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(UpDownTest, ADisabledUpDownLeavesTheKeysAlone) {
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &edit; }));
    upDown.setEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(edit.text(), "222");
}

// Going from 222 to 225 takes three steps from a single press, so the repeat must have run. The
// half second after the release would reveal a repeat that had not stopped.
TEST_F(UpDownTest, AHeldArrowRepeatsUntilReleased) {
    QTest::mousePress(&upDown, Qt::LeftButton, {}, UpArrow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return upDown.position() >= 225; }, 10000));
    QTest::mouseRelease(&upDown, Qt::LeftButton, {}, UpArrow());
    const int released = upDown.position();
    QTest::qWait(500);
    EXPECT_EQ(upDown.position(), released);
}

// With German digit grouping 1234 could come out as "1.234". The range is raised first because
// 1233 lies above the fixture's 500. The old default locale is put back before the check, so later
// tests in this process do not inherit the German one.
TEST_F(UpDownTest, WritesPlainDigitsWhateverTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    upDown.setMaximum(5000);
    upDown.setPosition(1233);
    QTest::mouseClick(&upDown, Qt::LeftButton, {}, UpArrow());
    QLocale::setDefault(saved);
    EXPECT_EQ(edit.text(), "1234");
}

} // namespace
