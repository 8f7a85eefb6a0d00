#include "main_window/rules/Texts.h"

#include <QApplication>
#include <gtest/gtest.h>

// The window tests need a QApplication and no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Windows open and close in every test; only the shell's own loop may end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // The tests read the English source texts, whatever language the machine running them is set to.
    main_window::ChooseLanguage({});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
