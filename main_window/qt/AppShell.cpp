#include "main_window/qt/AppShell.h"

#include "main_window/qt/DesktopPlacement.h"
#include "main_window/qt/ErrorDisplay.h"
#include "main_window/qt/MainU.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

int RunMainWindow(game_search::PendingGame search, const std::function<void(QDialog&)>& beforeShow) {
    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>(std::move(search));
    } catch (const std::exception& error) {
        ShowException(error);
        return 1;
    }
    // The application lives as long as its main window, also when other windows are about.
    QObject::connect(frmMain.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    CentreFrameOnDesktop(*frmMain);
    if (beforeShow) {
        beforeShow(*frmMain);
    }
    frmMain->show();
    const int code = QApplication::exec();
    // A search still in a place that does not answer, or on a slow disk, must not run under the program's
    // ending, where static objects it may use are destroyed.
    if (frmMain->Searching()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
