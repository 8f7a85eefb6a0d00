/*
 * The tests open the real window over a registry key and a temporary game folder, then compare its
 * texts, enabled states, colours, focus and tooltip with what that state should give. The order is
 * to arrange the key and files first and open the window after, because the checks look at what it
 * shows from the start. Parameterised rows cover the start-up states and the path lengths.
 * SlowSearch instead builds the window around a search that blocks on a promise, so that the time
 * before the answer can be examined.
 */
#include "game_search/pending_game.h"
#include "main_window/win32/ErrorDisplay.h"
#include "platform/errors.h"
#include "window_fixture.h"

#include <commctrl.h>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using win32_window_test::WindowTest;

// One state of the registry and disk, with what the window must show for it.
struct StartRow {
    const char* name;
    // A plain function pointer, so a row's lambda can capture nothing and reaches the fixture
    // through its argument.
    void (*arrange)(WindowTest& test);
    bool pathFound; // the panel shows the System folder, else the failure text
    // In the order the list shows them. Empty also means that nothing is selected, so the delete,
    // version and copy controls are expected to be disabled.
    std::vector<std::string> items;
    // Kept apart from items because the list is enabled but empty when the folder is known and
    // holds no client file.
    bool listEnabled;
    const char* focus;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the bytes of the struct.
void PrintTo(const StartRow& row, std::ostream* out) {
    *out << row.name;
}

// WindowTest already brings the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second such base.
class StartUp : public WindowTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartUp, ShowsTheFolderTheListAndTheControlStates) {
    const StartRow& row = GetParam();
    row.arrange(*this);
    Open();
    const bool selected = !row.items.empty();

    EXPECT_EQ(win32_window_test::Text(window->pnlUTPath),
              row.pathFound ? " " + SystemPath() : " Cannot read UT path from Registry!");
    EXPECT_EQ(Items(), row.items);
    // CB_ERR is the combo box's answer when no item is selected; otherwise the first item, index
    // 0, must be.
    EXPECT_EQ(Selection(), selected ? 0 : CB_ERR);
    // IsWindowEnabled promises just nonzero for true, so the result is compared with FALSE before
    // it meets a bool.
    EXPECT_EQ(IsWindowEnabled(window->cmbINIFiles) != FALSE, row.listEnabled);
    EXPECT_EQ(IsWindowEnabled(window->btnDelete) != FALSE, selected);
    EXPECT_EQ(IsWindowEnabled(window->edtVersion) != FALSE, selected);
    EXPECT_EQ(IsWindowEnabled(window->btnCopy) != FALSE, selected);
    EXPECT_TRUE(IsWindowEnabled(window->btnClose));
    EXPECT_TRUE(IsWindowEnabled(window->udVersion)) << "the up-down keeps its own state";
    EXPECT_EQ(win32_window_test::Text(window->edtVersion), "222");
    // The result panel shows the pending look for 222 before the version is ever turned.
    EXPECT_EQ(win32_window_test::Text(window->pnlResult), " KorboClient222.ini");
    EXPECT_EQ(BackgroundOf(window->pnlResult), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(FocusName(), row.focus);
    // Even a missing key or folder is reported in the panel alone, without a message box.
    EXPECT_TRUE(boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartUp,
    ::testing::Values(StartRow{"NoRegistryKey", [](WindowTest&) {}, false, {}, false, "btnClose"},
                      StartRow{"KeyWithoutFolderValue",
                               [](WindowTest& test) {
                                   // The flag picks the 32-bit registry view whatever the bitness
                                   // of the test. The key then exists, but has no Folder value.
                                   test.key.Write(KEY_WOW64_32KEY,
                                                  {win32_test::StringValue("Version", "436")});
                               },
                               false,
                               {},
                               false,
                               "btnClose"},
                      StartRow{"EmptyFolderValue",
                               [](WindowTest& test) { test.SetFolderValue(""); },
                               false,
                               {},
                               false,
                               "btnClose"},
                      StartRow{"SystemFolderMissing",
                               [](WindowTest& test) { test.SetGameFolder(); },
                               true,
                               {},
                               true,
                               "cmbINIFiles"},
                      StartRow{"NoClientFiles",
                               [](WindowTest& test) { test.MakeSystemFolder(); },
                               true,
                               {},
                               true,
                               "cmbINIFiles"},
                      StartRow{"OneFile",
                               [](WindowTest& test) {
                                   test.MakeSystemFolder();
                                   test.AddFile("KorboClient222.ini");
                               },
                               true,
                               {"KorboClient222.ini"},
                               true,
                               "cmbINIFiles"},
                      StartRow{"GreatestFirstIgnoringCase",
                               [](WindowTest& test) {
                                   test.MakeSystemFolder();
                                   // The files are made in neither the expected order nor one
                                   // letter case. Case-sensitive descending order would put
                                   // korboclient225.ini first, as 'k' sorts after 'K'; ignoring
                                   // case gives 230, 225, 222. Other.ini must not be listed.
                                   for (const char* name : {"KorboClient222.ini", "KorboClient230.ini",
                                                            "korboclient225.ini", "Other.ini"}) {
                                       test.AddFile(name);
                                   }
                               },
                               true,
                               {"KorboClient230.ini", "korboclient225.ini", "KorboClient222.ini"},
                               true,
                               "cmbINIFiles"}),
    [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, AFolderValueThatIsNoStringFailsTheCreationAndLeavesNoWindow) {
    // The length 4 is passed because the data contains zero bytes; without it the string would end
    // after the first byte.
    key.Write(KEY_WOW64_32KEY, {win32_test::RegValue{"Folder", REG_DWORD, std::string("\x05\0\0\0", 4)}});
    try {
        TfrmMain frmMain;
        // This records the failure without leaving the test, so the checks after the try block
        // still run.
        ADD_FAILURE() << "the window was created";
    } catch (const platform::ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Folder'");
    }
    // By now the stack has unwound past frmMain. A null class name matches a top-level window of
    // any class by its title.
    EXPECT_EQ(FindWindowA(nullptr, win32_window_test::kCaption), nullptr);
    // The error box that follows is captioned with the title the window had set.
    EXPECT_EQ(main_window::win32::ApplicationTitle(), win32_window_test::kCaption);
}

TEST_F(WindowTest, SetsTheApplicationTitleToItsCaption) {
    // A different title is set first, so the check cannot pass on one left by an earlier window.
    main_window::win32::SetApplicationTitle("korbo-ini-copier");
    Open();
    EXPECT_EQ(main_window::win32::ApplicationTitle(), win32_window_test::kCaption);
    EXPECT_EQ(win32_window_test::Text(window->Handle()), win32_window_test::kCaption);
}

TEST_F(WindowTest, TheVersionFieldIsOnTheWindowColourWhileEnabledAndGreyWhenDisabled) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    EXPECT_EQ(BackgroundOf(window->edtVersion), GetSysColor(COLOR_WINDOW));
    // Without the file, nothing is selected and the field is disabled.
    window.reset();
    DeleteFileA(PathOf("KorboClient222.ini").c_str());
    Open();
    // If the file were still there the field would be enabled and the colour check below would
    // mean nothing, so the test stops here.
    ASSERT_FALSE(IsWindowEnabled(window->edtVersion));
    EXPECT_NE(BackgroundOf(window->edtVersion), GetSysColor(COLOR_WINDOW));
}

} // namespace

namespace {

// The System Path panel's tooltip, as the tooltip control holds it for the panel.
std::string PathTip(const TfrmMain& window) {
    std::wstring text(2048, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The owner window and the uId together identify the tool; here the id is the panel's own
    // handle.
    tool.hwnd = window.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(window.pnlUTPath);
    tool.lpszText = text.data();
    if (window.PathTooltip() == nullptr) {
        return "(no tooltip)";
    }
    // TTM_GETTEXTW takes the buffer's size in characters as wParam and writes through
    // tool.lpszText.
    SendMessageW(window.PathTooltip(), TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    // The buffer starts as all zeros, so if nothing was copied the result is an empty string.
    text.resize(text.find(L'\0'));
    return win32_test::Utf8(text);
}

TEST_F(WindowTest, ThePathPanelsTooltipSaysWhereTheFolderWasFound) {
    MakeSystemFolder();
    Open();
    EXPECT_EQ(PathTip(*window), "Found in: registry, this computer");
}

TEST_F(WindowTest, ThePathPanelsTooltipSaysWhereTheProgramLookedWhenNothingHoldsTheGame) {
    Open();
    std::string self(MAX_PATH, '\0');
    // The call returns the length without the terminator, which trims the buffer to the path
    // itself.
    self.resize(GetModuleFileNameA(nullptr, self.data(), MAX_PATH));
    // Drops the file name and the backslash before it: C:\a\test.exe becomes C:\a.
    self.erase(self.find_last_of('\\'));
    const auto variable = [](const char* name) {
        std::string value(MAX_PATH, '\0');
        // For a variable that is not set the call returns 0, which leaves an empty string.
        value.resize(GetEnvironmentVariableA(name, value.data(), MAX_PATH));
        return value;
    };
    // 32-bit Windows has no ProgramFiles(x86), so ProgramFiles stands in when it is empty.
    std::string programFiles = variable("ProgramFiles(x86)");
    programFiles = programFiles.empty() ? variable("ProgramFiles") : programFiles;
    const std::string drive = variable("SystemDrive");
    // The whole text is compared, including the count of 0 Steam libraries, so the search must
    // find none on the machine running the test.
    EXPECT_EQ(PathTip(*window),
              "The game is in none of the places searched.\nLooked in: registry, this computer "
              "and this user; GOG; 0 Steam libraries; this program's folder " +
                  self + "; the installers' default folders " + drive + "\\UnrealTournament, " + drive +
                  "\\GOG Games\\Unreal Tournament GOTY, " + programFiles +
                  "\\GOG Galaxy\\Games\\Unreal Tournament GOTY.");
}

} // namespace

namespace {

struct PathRow {
    const char* name;
    std::string folder; // below the temporary game folder
    bool fits;
};

void PrintTo(const PathRow& row, std::ostream* out) {
    *out << row.name;
}

class PathPanel : public WindowTest, public ::testing::WithParamInterface<PathRow> {};

TEST_P(PathPanel, ShowsTheStartAndTheLastFoldersAndTheTooltipHasItWhole) {
    const PathRow& row = GetParam();
    // The fitting row ignores its folder and uses a short fixed path, since the length of the
    // temporary folder's path varies between machines. Neither folder needs to exist for the panel
    // to show it.
    const std::string folder = row.fits ? "C:\\UT" : game.Path() + row.folder;
    SetFolderValue(folder);
    Open();
    const std::string path = folder + "\\System";
    EXPECT_EQ(win32_window_test::Text(window->pnlUTPath), " " + path);
    const auto style = GetWindowLongPtrA(window->pnlUTPath, GWL_STYLE);
    // The ellipsis styles share a two-bit field, and the bit of SS_PATHELLIPSIS is also set in
    // SS_WORDELLIPSIS, so the masked field is compared as a whole.
    EXPECT_EQ(style & SS_ELLIPSISMASK, SS_PATHELLIPSIS);
    EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
    // The tooltip opens with the full path on its own line exactly when the panel has to shorten
    // it.
    EXPECT_EQ(PathTip(*window).starts_with(path + "\n"), !row.fits);

    // Without the path ellipsis the panel would draw the same where the path fits, and cut it where not.
    const std::vector<COLORREF> shown = win32_window_test::Painted(window->pnlUTPath);
    SetWindowLongPtrA(window->pnlUTPath, GWL_STYLE, style & ~SS_ELLIPSISMASK);
    const std::vector<COLORREF> cut = win32_window_test::Painted(window->pnlUTPath);
    EXPECT_EQ(shown == cut, row.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PathPanel,
    ::testing::Values(
        PathRow{"Fits", "", true},
        PathRow{"TooLong", "\\SteamLibrary\\steamapps\\common\\Game of the Year Edition\\Unreal Tournament",
                false}),
    [](const ::testing::TestParamInfo<PathRow>& row) { return row.param.name; });

} // namespace

namespace {

// A search held up past the window's wait, as on a slow disk, until the test lets it go on.
class SlowSearch : public WindowTest {
protected:
    // The search ends before its key and folder go.
    void TearDown() override {
        // A promise can be set once; a second set_value would throw after a test that called
        // LetItEnd.
        if (!let_) {
            diskAnswers_.set_value();
        }
        if (window) {
            EXPECT_TRUE(win32_window_test::WaitFor([this] { return !window->Searching(); }));
        }
        WindowTest::TearDown();
    }

    // Takes the place of Open, giving the window a search that waits for diskAnswers_. It can be
    // called once per test, because get_future throws on a second call.
    void OpenWhileSearching() {
        // The environment is captured here, on the test's thread, before the search starts to
        // wait. The future is shared so that the lambda stays copyable.
        window = std::make_unique<TfrmMain>(game_search::PendingGame(
            [env = platform::SearchEnvironment::OfProcess(),
             answers = diskAnswers_.get_future().share()](platform::PlaceWatch& watch) {
                answers.wait();
                return game_search::FindGame(env, &watch);
            }));
        window->Show();
        Pump();
    }

    void LetItEnd() {
        // Tells TearDown that the promise is already set.
        let_ = true;
        diskAnswers_.set_value();
    }

private:
    std::promise<void> diskAnswers_;
    bool let_ = false;
};

TEST_F(SlowSearch, ShowsItIsSearchingThenTheGameWhichCopyActsOn) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    OpenWhileSearching();
    EXPECT_EQ(win32_window_test::Text(window->pnlUTPath), " Searching for the game...");
    EXPECT_FALSE(IsWindowEnabled(window->cmbINIFiles));
    EXPECT_FALSE(IsWindowEnabled(window->btnDelete));
    EXPECT_FALSE(IsWindowEnabled(window->btnCopy));
    EXPECT_TRUE(IsWindowEnabled(window->btnClose));

    LetItEnd();
    // The result arrives some time after the promise is set, so the panel is polled; on a timeout
    // the message gives its last text.
    EXPECT_TRUE(win32_window_test::WaitFor([this] {
        return win32_window_test::Text(window->pnlUTPath) == " " + SystemPath();
    })) << win32_window_test::Text(window->pnlUTPath);
    EXPECT_EQ(Items(), std::vector<std::string>{"KorboClient222.ini"});
    // The click below needs an enabled button, so the test stops here if the search left it
    // disabled.
    ASSERT_TRUE(IsWindowEnabled(window->btnCopy));
    // 223 differs from the one existing file, 222, so the copy has to create a new file.
    SetVersion(223);
    Click(window->btnCopy);
    EXPECT_EQ(Read("KorboClient223.ini"), win32_window_test::kClient223);
}

TEST_F(SlowSearch, CloseWorksWhileItSearches) {
    OpenWhileSearching();
    Click(window->btnClose);
    EXPECT_TRUE(quit);
    EXPECT_EQ(window->Handle(), nullptr);
    // Closing did not wait for the search: the handle is gone while the window object lives on and
    // still searches. TearDown then releases the search and waits for its end.
    EXPECT_TRUE(window->Searching());
}

} // namespace
