// Renders the window offscreen on a throwaway prefix and writes what it looks like as PNG files into the
// folder given: start.png (KorboClient222.ini listed), pending.png (the version turned to 223),
// created.png (after Copy) and confirm.png (the question before overwriting KorboClient223.ini).
#include "main_window/qt/MainU.h"
#include "temp_prefix.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

bool Save(QWidget& widget, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    test_support::TempPrefix prefix;
    test_support::WriteBytes(
        prefix.MakeSystemFolder() / "KorboClient222.ini",
        "[KorboClient222.Settings]\r\nName=Player\r\n[Engine.Engine]\r\nGameRenderDevice=D3D\r\n");
    TfrmMain window;
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }

    bool ok = Save(window, folder, "start.png");
    QTest::mouseClick(window.udVersion, Qt::LeftButton, {}, QPoint(8, 4));
    ok = Save(window, folder, "pending.png") && ok;
    window.btnCopy->click();
    ok = Save(window, folder, "created.png") && ok;

    // The second Copy asks; photograph the question once it is up, then decline.
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            poll.stop();
            asked = true;
            ok = Save(*box, folder, "confirm.png") && ok;
            box->reject();
        }
    });
    poll.start(20);
    window.btnCopy->click();
    if (!asked) {
        std::fprintf(stderr, "no question was asked\n");
        return 1;
    }
    return ok ? 0 : 1;
}
