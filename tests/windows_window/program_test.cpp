/*
 * Runs the built program as a separate process and checks it from outside: which window it shows,
 * what its controls say and which exit status it leaves. A test first prepares the registry key
 * and the game folder, as the program meets them when it starts, then makes a TProgram, waits for
 * a window by its caption, posts a message to it and reads the exit code. The last two tests start
 * nothing and read the icon and the version resource from the program's file.
 */
#include "main_window/win32/MainForm.h"
#include "main_window/win32/MessageParams.h"
#include "main_window/win32/Resources.h"
#include "message_boxes.h"
#include "window_fixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using win32_window_test::kCaption;
using win32_window_test::Text;
using win32_window_test::WaitFor;
using win32_window_test::WindowTest;

// The program in the build folder, named relative to this test program's folder.
std::string ProgramPath() {
    // Cuts this program's own file name off after the last backslash and appends the relative
    // path. With C:\\build\\tests\\t.exe and ../app/p.exe the result is
    // C:\\build\\tests\\..\\app\\p.exe; the slashes are turned round at the end because the build
    // gives the path with forward ones.
    std::array<char, MAX_PATH> self{};
    const DWORD length = GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
    std::string path(self.data(), length);
    path.erase(path.find_last_of('\\') + 1);
    path += KORBO_PROGRAM_PATH;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// korbo-ini-copier.exe as a child process; killed if a test leaves it running.
class TProgram {
public:
    explicit TProgram(const std::string& path = ProgramPath()) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // No application name is passed, so Windows takes it from the command line; the quotes
        // keep a path with spaces in one piece. The parameter is a non-const buffer, hence a
        // string of its own.
        std::string command = "\"" + path + "\"";
        started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process_) != FALSE;
    }
    ~TProgram() {
        if (started_) {
            // A wait of 0 only asks whether the process still runs. The status 99 is one that no
            // test here expects, so a killed program cannot pass for one that ended by itself.
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
            }
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    // A copy would close the same two handles a second time.
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Started() const { return started_; }

    // Its visible top-level window captioned `caption`, once it shows one.
    HWND WaitForWindow(const char* caption) const {
        // The search lives on this stack frame and FindCaptioned fills it through a pointer; that
        // holds because EnumWindows returns only after its last callback. Its result is not used,
        // since it is FALSE also when the callback stops at a match. If the time runs out, found
        // is still nullptr, which the tests check.
        TSearch search{process_.dwProcessId, caption, nullptr};
        WaitFor(
            [&search] {
                EnumWindows(FindCaptioned, reinterpret_cast<LPARAM>(&search));
                return search.found != nullptr;
            },
            20000);
        return search.found;
    }

    // The exit status, or STILL_ACTIVE when it does not end within 10 s.
    DWORD ExitCode() const {
        // A timed-out wait is not reported on its own: GetExitCodeProcess then gives STILL_ACTIVE,
        // which differs from the 0 or 1 a test expects, so the comparison fails.
        DWORD code = STILL_ACTIVE;
        WaitForSingleObject(process_.hProcess, 10000);
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    struct TSearch {
        DWORD process;
        const char* caption;
        HWND found;
    };

    // A named CALLBACK: on 32-bit Windows that is __stdcall, which no lambda converts to.
    static BOOL CALLBACK FindCaptioned(HWND window, LPARAM data) {
        // The process id keeps out a window with the same caption from another running copy, and
        // the visibility check one that is made but not yet shown. FALSE ends the enumeration at
        // the first match, TRUE goes on to the next window.
        auto& wanted = *main_window::win32::ParamAs<TSearch*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == wanted.process && IsWindowVisible(window) && Text(window) == wanted.caption) {
            wanted.found = window;
            return FALSE;
        }
        return TRUE;
    }

    // The handles mean something only while started_ is true, which is why the destructor asks it
    // first.
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST_F(WindowTest, ProgramShowsAnErrorAtCreationAndEndsWithOne) {
    // Folder gets a number where the program wants text. The length 4 is given because a string
    // made from the literal alone would end at its first zero byte. The value must be written
    // before the process starts.
    key.Write(KEY_WOW64_32KEY, {win32_test::RegValue{"Folder", REG_DWORD, std::string("\5\0\0\0", 4)}});
    TProgram program;
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND box = program.WaitForWindow(kCaption);
    ASSERT_NE(box, nullptr) << "no error box";
    const win32_window_test::TShownBox shown = win32_window_test::ReadBox(box);
    EXPECT_EQ(shown.text, "Invalid data type for 'Folder'");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
    EXPECT_NE(shown.icon, nullptr);
    // The main window has the same caption, so WaitForWindow could return either. The main
    // window's Close button has the id IDCANCEL, as ProgramEnd below shows.
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr) << "a main window instead of the error box";
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitCode(), 1U);
}

// One way to close the main window. The functions post their message instead of sending it, so the
// test does not wait inside the other process; ExitCode does the waiting, with a limit.
struct EndRow {
    const char* name;
    void (*end)(HWND window);
};

// GoogleTest finds this by the argument's type and prints the row's name in messages, where it
// would otherwise print the struct's bytes.
void PrintTo(const EndRow& row, std::ostream* out) {
    *out << row.name;
}

class ProgramEnd : public WindowTest, public ::testing::WithParamInterface<EndRow> {};

TEST_P(ProgramEnd, EndsWithZero) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    TProgram program;
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frmMain = program.WaitForWindow(kCaption);
    ASSERT_NE(frmMain, nullptr) << "no window";
    EXPECT_EQ(Text(GetDlgItem(frmMain, IDCANCEL)), "Close");
    GetParam().end(frmMain);
    EXPECT_EQ(program.ExitCode(), 0U);
}

// The last argument makes the row's name part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramEnd,
    ::testing::Values(EndRow{"CloseButton",
                             [](HWND window) { PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0); }},
                      EndRow{"TitleBarClose", [](HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }},
                      EndRow{"SystemMenuClose",
                             [](HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const auto& row) { return row.param.name; });

// A game folder copied from another computer, without any key: the program finds its System folder from
// where it was put, and only when that folder holds the game.
struct CopiedGameRow {
    const char* name;
    const char* programFolder; // below the game folder: "System", or "" for the game folder itself
    bool holdsGame;
    const char* expected; // the path panel's caption, "~" for the game folder
};

void PrintTo(const CopiedGameRow& row, std::ostream* out) {
    *out << row.name;
}

class ProgramInACopiedGame : public WindowTest, public ::testing::WithParamInterface<CopiedGameRow> {};

TEST_P(ProgramInACopiedGame, ShowsTheSystemFolderBesideIt) {
    const CopiedGameRow& row = GetParam();
    ASSERT_TRUE(key.Usable());
    CreateDirectoryA(SystemPath().c_str(), nullptr);
    if (row.holdsGame) {
        win32_test::WriteBytes(PathOf("Core.u"), "core");
        win32_test::WriteBytes(PathOf("UnrealTournament.exe"), "MZ");
    }
    // The ini file is there in each row, so BesideNoGame shows that it alone does not make the
    // folder count as a game's.
    AddFile("KorboClient222.ini");
    const std::string folder = *row.programFolder == '\0' ? game.Path() : game / row.programFolder;
    const std::string copy = folder + "\\korbo-ini-copier.exe";
    // TRUE makes the copy fail if the file exists, so the program started below is surely the one
    // copied here.
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), copy.c_str(), TRUE));
    TProgram program(copy);
    ASSERT_TRUE(program.Started()) << copy;
    HWND frmMain = program.WaitForWindow(kCaption);
    ASSERT_NE(frmMain, nullptr) << "no window";
    std::string expected = row.expected;
    // The game folder's path is known only at run time, so a row writes "~" for it: "~\\System"
    // becomes the game folder's path followed by "\\System". The error text has no "~" and stays
    // as it is.
    if (expected.starts_with('~')) {
        expected = game.Path() + expected.substr(1);
    }
    // The window belongs to another process, so its form object cannot be reached from here. The
    // panel's control id is looked up by its field in the table of controls instead.
    const auto panel =
        std::find_if(main_window::win32::form::kControls.begin(), main_window::win32::form::kControls.end(),
                     [](const auto& control) { return control.field == &TfrmMain::pnlUTPath; });
    EXPECT_EQ(Text(GetDlgItem(frmMain, panel->id)), " " + expected);
    PostMessageA(GetDlgItem(frmMain, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramInACopiedGame,
                         ::testing::Values(CopiedGameRow{"InTheSystemFolder", "System", true, "~\\System"},
                                           CopiedGameRow{"InTheGameFolder", "", true, "~\\System"},
                                           CopiedGameRow{"BesideNoGame", "System", false,
                                                         "Cannot read UT path from Registry!"}),
                         [](const auto& row) { return row.param.name; });

// VerQueryValueA points into info, so the text is copied out. The length counts the closing zero:
// "1.2" is reported as 4 and gives 3 characters. A missing name or an empty value gives "".
std::string VersionString(const std::vector<char>& info, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) == FALSE ||
        length == 0) {
        return {};
    }
    return {value, length - 1};
}

TEST(Program, CarriesItsIconInEverySize) {
    // Loaded as data, the file is only mapped and none of its code runs. HINSTANCE__ is the struct
    // behind the handle type, so the unique_ptr holds the handle itself.
    const std::unique_ptr<HINSTANCE__, decltype(&FreeLibrary)> program(
        LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), &FreeLibrary);
    ASSERT_NE(program, nullptr) << ProgramPath();
    for (const int size : {16, 32, 48, 256}) {
        const std::unique_ptr<HICON__, decltype(&DestroyIcon)> icon(
            static_cast<HICON>(
                LoadImageA(program.get(), MAKEINTRESOURCEA(KORBO_ICON), IMAGE_ICON, size, size, 0)),
            &DestroyIcon);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        // GetIconInfo makes two new bitmaps that the caller must delete; destroying the icon does
        // not free them.
        const std::unique_ptr<HBITMAP__, decltype(&DeleteObject)> colour(info.hbmColor, &DeleteObject);
        const std::unique_ptr<HBITMAP__, decltype(&DeleteObject)> mask(info.hbmMask, &DeleteObject);
        BITMAP bitmap{};
        GetObjectA(colour.get(), sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
    }
}

TEST(Program, CarriesItsVersionAndNameForExplorer) {
    const std::string path = ProgramPath();
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    ASSERT_GT(size, 0U) << "no version resource in " << path;
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionString(info, "ProductName"), kCaption);
    EXPECT_EQ(VersionString(info, "FileDescription"), kCaption);
    EXPECT_EQ(VersionString(info, "ProductVersion"), KORBO_VERSION);
    EXPECT_EQ(VersionString(info, "FileVersion"), KORBO_VERSION);
    EXPECT_EQ(VersionString(info, "OriginalFilename"), "korbo-ini-copier.exe");
}

} // namespace
