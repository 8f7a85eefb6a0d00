#include "app/program.h"

#include "app/window_icon.h"
#include "game_search/pending_game.h"
#include "main_window/qt/AppShell.h"
#include "main_window/rules/Texts.h"
#include "platform/ui_language.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Printed instead of the toolkit's abort when there is no display to open the window on; made before
// the toolkit starts, as the handler that prints it must not allocate.
std::string noDisplay;

/* TRANSLATORS: Printed on a terminal; DISPLAY and WAYLAND_DISPLAY are variables' names. */
constexpr const char* kNoDisplay = main_window::TrNoop("no display to open the window on (no X11 or Wayland "
                                                       "server found); start it from a desktop session, or "
                                                       "set DISPLAY or WAYLAND_DISPLAY");

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// What the toolkit said while connecting to the display, held back until the connection is known to work:
// when it fails, its lines would only precede the abort that kNoDisplay replaces.
std::vector<std::pair<QtMsgType, QString>> heldMessages;

void HoldWhileConnecting(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt ends a start on which no platform plugin could connect with a fatal message and abort().
    if (type == QtFatalMsg) {
        std::fputs(noDisplay.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages.emplace_back(type, message);
}

} // namespace

int ProgramMain(int argc, char* argv[], const std::function<void(QDialog&)>& beforeShow) {
    main_window::ChooseLanguage(platform::UserInterfaceLanguages(), platform::SystemTextFromUtf8);
    noDisplay = "korbo-ini-copier: " + main_window::Tr(kNoDisplay) + "\n";
    // Without any display named (nor a platform chosen, as the offscreen tests and screenshots do), Qt would
    // try X11's default display and abort.
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fputs(noDisplay.c_str(), stderr);
        return EXIT_FAILURE;
    }
    // On the second core while the toolkit starts on this one.
    game_search::PendingGame search;
    const QtMessageHandler previousHandler = qInstallMessageHandler(HoldWhileConnecting);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const auto& [type, message] : std::exchange(heldMessages, {})) {
        qt_message_output(type, QMessageLogContext(), message);
    }
    // Named after the menu entry, so that desktops (Wayland ones too) match the window to it and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korbo.IniCopier"));
    QApplication::setWindowIcon(WindowIcon());
    return RunMainWindow(std::move(search), beforeShow);
}
