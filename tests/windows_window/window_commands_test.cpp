/*
 * Works the main window's Copy and Remove buttons inside the test's own process and checks the
 * question asked, the files on disk and the controls afterwards. The order of steps matters: files
 * are put in place before Open, the version is set next because it names the target, and an answer
 * is planned before the click, as the box is shown and answered while the click is being handled.
 * Parameterised tests run the same steps with different answers; the single tests cover repeated
 * copies, the emptied list and a registry value changed later.
 */
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

using win32_window_test::kClient222;
using win32_window_test::kClient223;
using win32_window_test::TAnswer;
using win32_window_test::Text;
using win32_window_test::WindowTest;

// Its section and key are its own, so a target that was kept cannot be mistaken for a fresh copy.
constexpr char kOld223[] = "[KorboClient223.Old]\r\nKept=1\r\n";

struct CopyRow {
    const char* name;
    bool targetExists;             // KorboClient223.ini is there before Copy
    std::optional<TAnswer> answer; // the answer to the question, when one is asked
    bool created;                  // KorboClient223.ini holds the copy afterwards
};
// Enter answers with the default button, which must be Yes.

void PrintTo(const CopyRow& row, std::ostream* out) {
    *out << row.name;
}

class CopyTo223 : public WindowTest, public ::testing::WithParamInterface<CopyRow> {};

TEST_P(CopyTo223, AsksOnlyBeforeOverwritingAndOnlyYesCopies) {
    const CopyRow& row = GetParam();
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    if (row.targetExists) {
        AddFile("KorboClient223.ini", kOld223);
    }
    Open();
    SetVersion(223);
    // Copy the 222 file even where the greater 223 file is listed first.
    SendMessageA(window->cmbINIFiles, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>("KorboClient222.ini"));
    // Without a planned answer the box would be answered No by default. In the row with no answer
    // no box may appear at all, which the count below checks.
    if (row.answer) {
        boxes.Answer(*row.answer);
    }

    Click(window->btnCopy);

    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ(boxes.Shown().size(), row.answer ? 1U : 0U);
    if (row.answer) {
        const auto& box = boxes.Shown().front();
        EXPECT_EQ(box.caption, "Confirm");
        EXPECT_EQ(box.text, "KorboClient223.ini already exists.\n\nOverwrite this file?");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
        // LoadIconA returns the same shared handle for a system icon each time, so comparing
        // handles is enough.
        EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_QUESTION));
        // An ordinary Yes/No box has its Close greyed and does not react to Esc. This one must
        // accept both and take them as a refusal, which the rows for Esc and Close rely on.
        EXPECT_TRUE(box.closeEnabled);
        EXPECT_EQ(box.owner, window->Handle());
    }
    // The copy replaces the old content as a whole: kOld223 is either still there untouched or
    // gone completely.
    EXPECT_EQ(Read("KorboClient223.ini"), row.created ? std::string(kClient223) : kOld223);
    EXPECT_EQ(Read("KorboClient222.ini"), kClient222);
    EXPECT_EQ(Text(window->pnlResult), row.created ? " KorboClient223.ini created" : " KorboClient223.ini");
    EXPECT_EQ(BackgroundOf(window->pnlResult), row.created ? RGB(255, 0, 0) : GetSysColor(COLOR_BTNFACE));
    // The list is the same in each row: either 223 was there from the start or the copy added it.
    // The greater name comes first, so index 0 is 223 and index 1 is the 222 file selected above.
    EXPECT_EQ(Items(), (std::vector<std::string>{"KorboClient223.ini", "KorboClient222.ini"}));
    // A refresh selects the greatest name; without one the selection stays where it was.
    EXPECT_EQ(Selection(), row.created ? 0 : 1);
    EXPECT_EQ(Text(window->edtVersion), "223");
    EXPECT_TRUE(IsWindow(window->Handle()));
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyTo223,
                         ::testing::Values(CopyRow{"NewTargetWithoutAsking", false, std::nullopt, true},
                                           CopyRow{"YesOverwrites", true, TAnswer::Yes, true},
                                           CopyRow{"EnterAnswersYes", true, TAnswer::Enter, true},
                                           CopyRow{"NoKeepsTheTarget", true, TAnswer::No, false},
                                           CopyRow{"EscKeepsTheTarget", true, TAnswer::Esc, false},
                                           CopyRow{"ClosingTheBoxKeepsTheTarget", true, TAnswer::Close,
                                                   false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, CopyingTwiceAppendsCreatedTwice) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    SetVersion(223);
    Click(window->btnCopy);
    // The first copy refreshed the list and selected 223 at index 0. Index 1 is the 222 file, so
    // the second copy has the same source and target as the first.
    SendMessageA(window->cmbINIFiles, CB_SETCURSEL, 1, 0);
    // Only the second copy finds a target and asks, so one answer is planned and one box is
    // expected.
    boxes.Answer(TAnswer::Yes);
    Click(window->btnCopy);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    // A copy appends to the text the panel already shows, so the second one adds another "
    // created".
    EXPECT_EQ(Text(window->pnlResult), " KorboClient223.ini created created");
    // Turning the version returns the panel to the pending look.
    SetVersion(224);
    EXPECT_EQ(Text(window->pnlResult), " KorboClient224.ini");
    EXPECT_EQ(BackgroundOf(window->pnlResult), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WindowTest, CopyOntoItselfAsksAndRewritesInPlace) {
    MakeSystemFolder();
    // The version is left as Open set it, so source and target are the same file. The text has
    // bare \\n line ends, and finding \\r\\n afterwards proves that the file was really written
    // again.
    AddFile("KorboClient222.ini", "[KorboClient222.Settings]\nName=Value\n");
    Open();
    boxes.Answer(TAnswer::Yes);
    Click(window->btnCopy);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown().front().text, "KorboClient222.ini already exists.\n\nOverwrite this file?");
    EXPECT_EQ(Read("KorboClient222.ini"), "[KorboClient222.Settings]\r\nName=Value\r\n");
    EXPECT_EQ(Text(window->pnlResult), " KorboClient222.ini created");
}

// The outcome is a field of its own because the answer does not settle it: a read-only file stays
// even after Yes.
struct RemoveRow {
    const char* name;
    bool readOnly;
    TAnswer answer;
    bool removed;
};

void PrintTo(const RemoveRow& row, std::ostream* out) {
    *out << row.name;
}

class Remove223 : public WindowTest, public ::testing::WithParamInterface<RemoveRow> {};

TEST_P(Remove223, AsksWithTheFullPathAndRemovesOnlyOnYes) {
    const RemoveRow& row = GetParam();
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    AddFile("KorboClient223.ini", kOld223);
    if (row.readOnly) {
        win32_test::SetAttributes(PathOf("KorboClient223.ini"), FILE_ATTRIBUTE_READONLY);
    }
    Open();
    // 224 belongs to neither file, so the panel's text differs from both names and the last check
    // can tell that Remove did not change it. The file to remove is the selected one, which is
    // 223, the greatest name, after Open.
    SetVersion(224);
    boxes.Answer(row.answer);

    Click(window->btnDelete);

    // One question; a refused removal shows nothing more.
    ASSERT_EQ(boxes.Shown().size(), 1U);
    const auto& box = boxes.Shown().front();
    EXPECT_EQ(box.caption, "Confirm");
    EXPECT_EQ(box.text, PathOf("KorboClient223.ini") + "\n\nRemove this Korbo Client INI File?");
    EXPECT_EQ(Exists("KorboClient223.ini"), !row.removed);
    const std::vector<std::string> kept{"KorboClient223.ini", "KorboClient222.ini"};
    EXPECT_EQ(Items(), row.removed ? std::vector<std::string>{"KorboClient222.ini"} : kept);
    // Index 0 holds in both cases: it is 223 when the file was kept, and 222, moved up, when it
    // was removed.
    EXPECT_EQ(Selection(), 0);
    // Remove leaves the result panel alone.
    EXPECT_EQ(Text(window->pnlResult), " KorboClient224.ini");
}

// In the last row the deletion fails on the read-only attribute. The test still allows just the
// one question, so an error box would fail it.
INSTANTIATE_TEST_SUITE_P(Rows, Remove223,
                         ::testing::Values(RemoveRow{"YesRemoves", false, TAnswer::Yes, true},
                                           RemoveRow{"EnterAnswersYes", false, TAnswer::Enter, true},
                                           RemoveRow{"NoKeeps", false, TAnswer::No, false},
                                           RemoveRow{"EscKeeps", false, TAnswer::Esc, false},
                                           RemoveRow{"ClosingTheBoxKeeps", false, TAnswer::Close, false},
                                           RemoveRow{"ReadOnlyFileStaysSilently", true, TAnswer::Yes, false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, RemovingTheLastFileEmptiesTheListAndDisablesTheCommands) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // The focus starts on the button that is about to be disabled. Windows does not move the focus
    // away from a window when it is disabled, so without the form's own step the keyboard would be
    // dead.
    FocusOn(window->btnDelete);
    boxes.Answer(TAnswer::Yes);
    Click(window->btnDelete);
    EXPECT_FALSE(Exists("KorboClient222.ini"));
    EXPECT_TRUE(Items().empty());
    // CB_ERR is what a combo box reports when nothing is selected.
    EXPECT_EQ(Selection(), CB_ERR);
    EXPECT_TRUE(IsWindowEnabled(window->cmbINIFiles));
    EXPECT_FALSE(IsWindowEnabled(window->btnDelete));
    EXPECT_FALSE(IsWindowEnabled(window->btnCopy));
    EXPECT_FALSE(IsWindowEnabled(window->edtVersion));
    // The up-down control stays enabled although the version field beside it does not.
    EXPECT_TRUE(IsWindowEnabled(window->udVersion));
    // The focus left the disabled button for a control that takes keys.
    EXPECT_NE(GetFocus(), window->btnDelete);
    EXPECT_TRUE(IsWindowEnabled(GetFocus()));
}

// breakIt gets the fixture, so a row can reach the files and folders of the running test. The text
// may contain %SYSTEM% for the System folder, whose path is not known when the rows are made.
struct HandlerErrorRow {
    const char* name;
    void (*breakIt)(WindowTest& test); // after the window is open
    std::string shown;                 // the error box's text
};

void PrintTo(const HandlerErrorRow& row, std::ostream* out) {
    *out << row.name;
}

class HandlerError : public WindowTest, public ::testing::WithParamInterface<HandlerErrorRow> {};

TEST_P(HandlerError, IsShownInTheErrorBoxAndTheWindowStaysUsable) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    SetVersion(223);
    // The damage is done after Open, so the window still lists the file and Copy starts as if it
    // were there.
    GetParam().breakIt(*this);

    Click(window->btnCopy);

    ASSERT_EQ(boxes.Shown().size(), 1U);
    const auto& box = boxes.Shown().front();
    EXPECT_EQ(box.caption, win32_window_test::kCaption);
    std::string shown = GetParam().shown;
    // 8 is the length of "%SYSTEM%". "Cannot open file %SYSTEM%\\KorboClient222.ini." gets the
    // real folder in its place and keeps the rest, including the full stop.
    if (const std::size_t at = shown.find("%SYSTEM%"); at != std::string::npos) {
        shown.replace(at, 8, SystemPath());
    }
    EXPECT_EQ(box.text, shown);
    EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_ERROR));
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box.owner, window->Handle());
    // The error must come before anything is written: no target is left behind, and the panel
    // still shows the pending name without " created".
    EXPECT_FALSE(Exists("KorboClient223.ini"));
    EXPECT_EQ(Text(window->pnlResult), " KorboClient223.ini");
    ASSERT_TRUE(IsWindow(window->Handle()));

    // Mended, the next Copy works.
    SetFolderValue(game.Path());
    // The list was not refreshed after the error, so the file put back is still the selected one.
    // The target does not exist, so this Copy asks nothing.
    AddFile("KorboClient222.ini");
    Click(window->btnCopy);
    EXPECT_EQ(Read("KorboClient223.ini"), kClient223);
    EXPECT_EQ(Text(window->pnlResult), " KorboClient223.ini created");
}

INSTANTIATE_TEST_SUITE_P(Rows, HandlerError,
                         ::testing::Values(HandlerErrorRow{
                             "SourceGoneGainsAFullStop",
                             [](WindowTest& test) { DeleteFileA(test.PathOf("KorboClient222.ini").c_str()); },
                             // The message names the source, whose last character sorts after the full stop.
                             "Cannot open file %SYSTEM%\\KorboClient222.ini."}),
                         [](const auto& row) { return row.param.name; });

// The registry is read once, when the window is made: a value that turns bad later does not stop a command,
// which acts on the folder shown.
TEST_F(WindowTest, AFolderValueThatTurnsBadWhileOpenIsNotAskedAgain) {
    MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    SetVersion(223);
    // The same value, present before the program starts, makes it show an error box and end with
    // 1, as ProgramShowsAnErrorAtCreationAndEndsWithOne checks. Written after Open, it must have
    // no effect on the copy.
    key.Write(KEY_WOW64_32KEY, {win32_test::RegValue{"Folder", REG_DWORD, std::string("\5\0\0\0", 4)}});
    Click(window->btnCopy);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Read("KorboClient223.ini"), kClient223);
    EXPECT_EQ(Text(window->pnlResult), " KorboClient223.ini created");
}

} // namespace
