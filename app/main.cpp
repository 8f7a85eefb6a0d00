#include "main_window/qt/AppShell.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Named after the menu entry, so that desktops (Wayland ones too) match the window to it and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korbo.IniCopier"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    return RunMainWindow();
}
