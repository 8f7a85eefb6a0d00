/*
 * Opens the window on a game folder whose name mixes two scripts and checks that the name comes
 * out unchanged in the path panel, the message boxes and the files that are copied or removed.
 * Every row pairs an action with a reader, and the one test body runs them in that order once the
 * window is open. The fixture has the folder, the registry value and the client file in place
 * before that, because the window reads them as it opens. Each reader returns a string, so a
 * single comparison serves all rows.
 */
#include "main_window/win32/MessageParams.h"
#include "main_window/win32/WindowDC.h"
#include "window_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using win32_test::Utf16;
using win32_test::Utf8;
using win32_window_test::TAnswer;
using win32_window_test::WindowTest;

// A game folder named in Cyrillic and Greek, which no single ANSI code page holds.
constexpr char kGameFolderName[] = "Игры\\Ελληνικά UT";

// Declared ahead because the row's function pointers take the fixture, while the fixture's base in
// turn names the row type.
class PathInAnyScript;

// The letters of the control's text that its font has no glyph for, which it would draw as boxes.
int LettersWithoutGlyph(HWND control) {
    const std::wstring text = Utf16(win32_window_test::WideText(control));
    const main_window::win32::TWindowDC dc(
        control, main_window::win32::ParamAs<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::vector<WORD> glyphs(text.size());
    // A UTF-16 unit without a glyph comes back as 0xFFFF, which the count below looks for. A
    // failed call gives -1, so the row reads "-1 without a glyph" and cannot pass for zero.
    if (GetGlyphIndicesW(dc.Get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        return -1;
    }
    return static_cast<int>(std::count(glyphs.begin(), glyphs.end(), 0xFFFF));
}

struct PathRow {
    const char* name;
    // Plain function pointers, so the rows' lambdas capture nothing and reach the window, the
    // files and the boxes through the fixture they are given.
    void (*act)(PathInAnyScript& test); // after the window is open
    std::string (*read)(PathInAnyScript& test);
    std::string expected; // %SYSTEM% stands for the System folder
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const PathRow& row, std::ostream* out) {
    *out << row.name;
}

// The game folder, its System folder, the client file and the registry value are made through the wide
// API only, and what the rows read back comes through it too: nothing but the window's own code passes
// the name through the code page.
class PathInAnyScript : public WindowTest, public ::testing::WithParamInterface<PathRow> {
public:
    void SetUp() override {
        WindowTest::SetUp();
        // A fatal failure here keeps the test body from running: under another code page the name
        // could not survive the ANSI calls, and every row would fail for that reason.
        ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8))
            << "the suite carries the program's manifest, which asks for UTF-8";
        const std::wstring parent = Utf16(game.Path()) + L"\\Игры";
        // CreateDirectoryW makes one level per call, so parents come first: Игры, then Ελληνικά UT
        // inside it, then System.
        for (const std::wstring& folder : {parent, GameFolder(), SystemFolder()}) {
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << Utf8(folder);
        }
        key.Write(KEY_WOW64_32KEY, {win32_test::WideStringValue("Folder", GameFolder())});
        win32_test::WriteBytes(FileIn(L"KorboClient222.ini"), win32_window_test::kClient222);
    }

    std::wstring GameFolder() const { return Utf16(game.Path() + "\\" + kGameFolderName); }
    std::wstring SystemFolder() const { return GameFolder() + L"\\System"; }
    std::wstring FileIn(const std::wstring& name) const { return SystemFolder() + L"\\" + name; }

    // The only box's text, through the wide API.
    std::string BoxText() const {
        // With no box or several, the marker text matches no row's expectation, and front() is not
        // called on an empty list.
        return boxes.Shown().size() == 1 ? boxes.Shown().front().text : "(not one box)";
    }
};

TEST_P(PathInAnyScript, PassesThroughTheWindowAsItIs) {
    const PathRow& row = GetParam();
    Open();
    row.act(*this);

    std::string expected = row.expected;
    // The rows are built before the temporary folder is known, so the path goes in here. The 8 is
    // the length of "%SYSTEM%"; just the first occurrence is replaced, which is enough while a row
    // uses it once.
    if (const std::size_t at = expected.find("%SYSTEM%"); at != std::string::npos) {
        expected.replace(at, 8, Utf8(SystemFolder()));
    }
    EXPECT_EQ(row.read(*this), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PathInAnyScript,
    ::testing::Values(
        PathRow{"ThePathPanelShowsIt", [](PathInAnyScript&) {},
                [](PathInAnyScript& test) { return win32_window_test::WideText(test.window->pnlUTPath); },
                " %SYSTEM%"},
        PathRow{"ThePathPanelsFontHasEveryLetter", [](PathInAnyScript&) {},
                [](PathInAnyScript& test) {
                    return std::to_string(LettersWithoutGlyph(test.window->pnlUTPath)) + " without a glyph";
                },
                "0 without a glyph"},
        PathRow{"TheListHoldsItsFile", [](PathInAnyScript&) {},
                [](PathInAnyScript& test) {
                    std::string items;
                    for (const std::string& item : test.Items()) {
                        items += item + ";";
                    }
                    return items;
                },
                "KorboClient222.ini;"},
        PathRow{
            "CopyCreatesTheReferenceBytes",
            [](PathInAnyScript& test) {
                test.SetVersion(223);
                test.Click(test.window->btnCopy);
            },
            [](PathInAnyScript& test) { return win32_test::ReadBytes(test.FileIn(L"KorboClient223.ini")); },
            std::string(win32_window_test::kClient223)},
        PathRow{"RemoveAsksNamingIt",
                [](PathInAnyScript& test) {
                    // The answer is set before the click, because the box comes up while the click
                    // is being handled.
                    test.boxes.Answer(TAnswer::No);
                    test.Click(test.window->btnDelete);
                },
                [](PathInAnyScript& test) { return test.BoxText(); },
                "%SYSTEM%\\KorboClient222.ini\n\nRemove this Korbo Client INI File?"},
        PathRow{"RemoveAnsweredYesRemovesTheFile",
                [](PathInAnyScript& test) {
                    test.boxes.Answer(TAnswer::Yes);
                    test.Click(test.window->btnDelete);
                },
                [](PathInAnyScript& test) {
                    const bool gone = GetFileAttributesW(test.FileIn(L"KorboClient222.ini").c_str()) ==
                                      INVALID_FILE_ATTRIBUTES;
                    return std::string(gone ? "removed" : "still there");
                },
                "removed"},
        PathRow{"AnErrorBoxShowsIt",
                [](PathInAnyScript& test) {
                    // The file goes after the list was filled, so Copy acts on an entry whose file
                    // no longer exists and has to report it.
                    DeleteFileW(test.FileIn(L"KorboClient222.ini").c_str());
                    test.Click(test.window->btnCopy);
                },
                [](PathInAnyScript& test) { return test.BoxText(); },
                "Cannot open file %SYSTEM%\\KorboClient222.ini."}),
    [](const auto& row) { return row.param.name; });

} // namespace
