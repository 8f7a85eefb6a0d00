// The window's start-up as the program does it: creates TfrmMain (form, System folder from the registry
// of the current Wine prefix, file list), shows it and quits after its first paint.
#include "first_show.h"
#include "main_window/qt/MainU.h"

#include <QApplication>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    try {
        TfrmMain frmMain;
        const QuitAfterFirstPaint quit(&frmMain);
        frmMain.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
