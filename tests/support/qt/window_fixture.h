#pragma once

#include "main_window/qt/MainU.h"
#include "message_boxes.h"
#include "temp_prefix.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace test_support {

// A section file as the game keeps it, for version 222.
inline constexpr std::string_view kClient222 = "[KorboClient222.Settings]\r\nName=Value\r\n"
                                               "[KorboClient222.Keys]\r\nKey=1\r\n";
// The same file made for version 223.
inline constexpr std::string_view kClient223 = "[KorboClient223.Settings]\r\nName=Value\r\n"
                                               "[KorboClient223.Keys]\r\nKey=1\r\n";

// A registry whose "Folder" value is a number, which the registry refuses to read as a path.
inline constexpr std::string_view kFolderAsNumber =
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament] 1740266400\n"
    "\"Folder\"=dword:00000005\n";

// The main window on a throwaway Wine prefix (C:\UT\System unless a test arranges otherwise), with every
// message box recorded and answered.
class WindowTest : public ::testing::Test {
protected:
    std::filesystem::path System() const { return prefix.DriveC() / "UT" / "System"; }

    void AddFile(const std::string& name, std::string_view text = kClient222) const {
        WriteBytes(System() / name, text);
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(System() / name); }
    std::string Read(const std::string& name) const { return ReadBytes(System() / name); }

    // Creates, shows and activates the window.
    void Open() {
        window = std::make_unique<TfrmMain>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Turns the spinner by its arrows, one click per step.
    void StepVersion(int steps) const {
        for (int i = 0; i < std::abs(steps); ++i) {
            QTest::mouseClick(window->udVersion, Qt::LeftButton, {},
                              steps > 0 ? QPoint(8, 4) : QPoint(8, 16));
        }
    }

    void FocusOn(QWidget* widget) const {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }));
    }

    // Keys go where a user's would: to the widget that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < window->cmbINIFiles->count(); ++i) {
            items << window->cmbINIFiles->itemText(i);
        }
        return items;
    }

    TempPrefix prefix;
    MessageBoxes boxes;
    std::unique_ptr<TfrmMain> window;
};

} // namespace test_support
