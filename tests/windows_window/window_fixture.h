#pragma once

#include "main_window/win32/MainU.h"
#include "message_boxes.h"
#include "win32_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win32_window_test {

// A section file as the game keeps it, for version 222, and the same file made for 223.
inline constexpr std::string_view kClient222 = "[KorboClient222.Settings]\r\nName=Value\r\n"
                                               "[KorboClient222.Keys]\r\nKey=1\r\n";
inline constexpr std::string_view kClient223 = "[KorboClient223.Settings]\r\nName=Value\r\n"
                                               "[KorboClient223.Keys]\r\nKey=1\r\n";
inline constexpr char kGameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
inline constexpr char kCaption[] = "Korbo Client INI Copier";

std::string Text(HWND window);
// The window's text read through the wide API, as UTF-8, whatever the ANSI code page.
std::string WideText(HWND window);

// The control's inside as it paints itself: its pixels column by column, each column top to bottom.
std::vector<COLORREF> Painted(HWND control);

// Waits for `done`, handling this thread's messages meanwhile; false after `milliseconds`.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 5000);

// The real window on a game folder in a temporary folder, whose "Folder" value the test writes into the
// registry (32-bit view, where the game's installer writes it). Every message box is recorded and
// answered as planned.
class WindowTest : public ::testing::Test {
public:
    // Public, for table rows to arrange a test through them.
    void SetUp() override;
    void TearDown() override;

    // Writes the game's registry key: "Folder" = the temporary game folder.
    void SetGameFolder() { SetFolderValue(game.Path()); }
    void SetFolderValue(const std::string& folder);
    // The game folder registered with its System folder made.
    void MakeSystemFolder();
    std::string SystemPath() const { return game / "System"; }
    std::string PathOf(std::string_view name) const { return SystemPath() + "\\" + std::string(name); }
    void AddFile(const std::string& name, std::string_view text = kClient222) const;
    bool Exists(const std::string& name) const;
    std::string Read(const std::string& name) const;

    // Creates and shows the window, and handles what is queued for it.
    void Open();
    // Handles every queued message through the window's loop step, as the program's loop does.
    void Pump();

    // Real keys through SendInput (modifiers held around the key), handled through the window's loop
    // step until the last key is released.
    void Press(WORD vk, std::initializer_list<WORD> modifiers = {}, bool extended = false);
    void FocusOn(HWND control);
    // The name of the control that has the focus ("" when none of the form's).
    std::string FocusName() const;
    void Click(HWND button);
    // Turns the version to `version` with a click on the up-down's upper arrow.
    void SetVersion(int version);
    // A click on the up-down's upper or lower arrow.
    void ClickArrow(bool up);

    std::vector<std::string> Items() const;
    int Selection() const;
    // The colour of a control's background, read back from its painted pixels at its right end.
    COLORREF BackgroundOf(HWND control) const;

    bool quit = false; // the loop was told to end
    WPARAM quitCode = 0;

    win32_test::TempFolder game;
    win32_test::ScopedRegistryKey key{kGameKey};
    TMessageBoxes boxes;
    std::unique_ptr<TfrmMain> window;
};

} // namespace win32_window_test
