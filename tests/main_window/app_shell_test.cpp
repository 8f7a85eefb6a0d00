/*
 * Runs the main window through RunMainWindow and checks the exit code and the message boxes shown
 * meanwhile. The call returns only after the window has ended, so each test first sets up a
 * OnceShown, whose timer fires while the window runs and acts on it from there. A registry error
 * must give a nonzero code, an ordinary close zero.
 */
#include "main_window/qt/AppShell.h"
#include "main_window/qt/MainU.h"
#include "message_boxes.h"
#include "window_fixture.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using test_support::WindowTest;

// Does `action` to the main window once the shell has shown it.
class OnceShown {
public:
    explicit OnceShown(std::function<void(TfrmMain&)> action) : action_(std::move(action)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<TfrmMain*>(widget);
                // Being visible is not enough: the EscKey row sends its key to the focus widget,
                // which is null until a window of the program is active.
                if (window != nullptr && window->isVisible() && QApplication::activeWindow() == window) {
                    // Stopped first, so that an action that runs events itself cannot be started a
                    // second time.
                    timer_.stop();
                    action_(*window);
                    return;
                }
            }
        });
        timer_.start();
    }

private:
    std::function<void(TfrmMain&)> action_;
    // Declared after action_, so it is destroyed first and cannot call an action that is gone.
    QTimer timer_;
};

TEST_F(WindowTest, ARegistryErrorAtCreationIsShownAndEndsWithAFailure) {
    prefix.WriteSystemReg(test_support::kFolderAsNumber);
    boxes.AnswerWithKey(Qt::Key_Return);
    // Should the window appear after all, closing it lets RunMainWindow return, so the test fails
    // instead of hanging.
    OnceShown neverShown([](TfrmMain& shown) {
        ADD_FAILURE() << "the window was shown";
        shown.close();
    });

    EXPECT_NE(RunMainWindow(game_search::PendingGame{}), 0);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().title, "Korbo Client INI Copier");
    EXPECT_EQ(boxes.Shown().front().icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.Shown().front().text, "Invalid data type for 'Folder'");
}

struct CloseRow {
    const char* name;
    void (*close)(TfrmMain& window);
};

void PrintTo(const CloseRow& row, std::ostream* out) {
    *out << row.name;
}

class NormalEnd : public WindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(NormalEnd, EndsTheProgramWithSuccess) {
    prefix.MakeSystemFolder();
    OnceShown closer(GetParam().close);
    EXPECT_EQ(RunMainWindow(game_search::PendingGame{}), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NormalEnd,
    ::testing::Values(
        CloseRow{"CloseButton", [](TfrmMain& window) { window.btnClose->click(); }},
        CloseRow{"EscKey", [](TfrmMain&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        CloseRow{"TitleBarClose", [](TfrmMain& window) { window.close(); }}),
    [](const auto& row) { return row.param.name; });

} // namespace
