/*
 * Runs the Copy and Remove commands of the real window against files in a temporary prefix, and
 * turns the version spinner that names the copy's target. A test adds its files, opens the window,
 * sets selection and version, prepares the answer to a message box where one is needed, and then
 * clicks. Afterwards it compares the files on disk, the list, the result panel and the boxes that
 * were shown. The answer has to be prepared before the click, because the question is asked and
 * answered while the click is still running.
 */
#include "window_fixture.h"

#include <QSignalSpy>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::kClient222;
using test_support::kClient223;
using test_support::WindowTest;

// Starts each test with a System folder that exists but holds no files. Tests add theirs before
// Open(), so that the list has them from the start.
class WindowWithFiles : public WindowTest {
protected:
    void SetUp() override { prefix.MakeSystemFolder(); }

    // Expects exactly one box since the test began. The ASSERT protects front() from an empty
    // list, but it leaves just this helper, so the calling test runs on. The default and escape
    // buttons are checked because the Enter and Esc rows rely on them.
    void ExpectConfirmation(const QString& text) const {
        ASSERT_EQ(boxes.Shown().size(), 1u);
        const auto& box = boxes.Shown().front();
        EXPECT_EQ(box.title, "Confirm");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.buttons, QStringList({"&No", "&Yes"}));
        EXPECT_EQ(box.defaultButton, "&Yes");
        EXPECT_EQ(box.escapeButton, "&No");
    }
};

// The copy leaves the panel red with its result. The next turn, from 223 to 224, must replace both
// the text and the colour, or the panel would still report the old copy as if it concerned the new
// target.
TEST_F(WindowWithFiles, TurningTheVersionShowsThePendingTargetAgainAfterACopy) {
    AddFile("KorboClient222.ini");
    Open();
    StepVersion(+1);
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini");
    window->btnCopy->click();
    EXPECT_EQ(window->pnlResult->color(), QColor(Qt::red));
    StepVersion(+1);
    EXPECT_EQ(window->pnlResult->text(), " KorboClient224.ini");
    EXPECT_EQ(window->pnlResult->color(), window->pnlResult->buttonFace());
}

// Two steps up and one down from 222 end at 223. The keys are sent to the version field, so this
// covers the link between field and spinner inside the real window.
TEST_F(WindowWithFiles, TheVersionKeysStepTheSpinnerFromTheVersionField) {
    AddFile("KorboClient222.ini");
    Open();
    FocusOn(window->edtVersion);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    Press(Qt::Key_Down);
    EXPECT_EQ(window->edtVersion->text(), "223");
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini");
}

// With no file in the folder the version field is disabled, yet the spinner keeps writing to it
// and to the panel. Three steps down from 222 would give 219, so this also shows the stop at 220.
TEST_F(WindowWithFiles, TheSpinnerStillTurnsWhileTheVersionFieldIsDisabled) {
    Open();
    ASSERT_FALSE(window->edtVersion->isEnabled());
    StepVersion(-3);
    EXPECT_EQ(window->edtVersion->text(), "220");
    EXPECT_EQ(window->pnlResult->text(), " KorboClient220.ini");
}

// One copy of KorboClient222.ini: the files before it, the reply to a possible question, and the
// state of disk, panel and list after it.
struct CopyRow {
    const char* name;
    std::vector<std::string> files; // each holds the 222 text, KorboClient223.ini the word "old"
    int steps;                      // turns of the spinner from 222
    // Called before the click to set the reply. It is also called in the row that expects no
    // question, where the reply stays unused.
    std::function<void(test_support::MessageBoxes&)> answer;
    QString question;    // empty: no question expected
    std::string written; // what the target holds afterwards
    QString panel;
    // True when the copy was made. It also decides the expected selection: index 0 after a copy,
    // the old entry after a refusal.
    bool red;
    QStringList items;
};

void PrintTo(const CopyRow& row, std::ostream* out) {
    *out << row.name;
}

class CopyCommand : public WindowWithFiles, public ::testing::WithParamInterface<CopyRow> {};

// Copies KorboClient222.ini, whichever entry is first.
TEST_P(CopyCommand, AsksBeforeOverwritingAndShowsTheResult) {
    const CopyRow& row = GetParam();
    for (const std::string& name : row.files) {
        // The distinct text "old" lets the final read tell a kept target from an overwritten one.
        AddFile(name, name == "KorboClient223.ini" ? "old" : kClient222);
    }
    Open();
    // The list runs from the greatest name down, so with 223 present the window does not open on
    // 222. Choosing the source by name keeps it the same in each row.
    window->cmbINIFiles->setCurrentText("KorboClient222.ini");
    StepVersion(row.steps);
    row.answer(boxes);
    window->btnCopy->click();

    if (row.question.isEmpty()) {
        EXPECT_TRUE(boxes.Shown().empty());
    } else {
        ExpectConfirmation(row.question);
    }
    // Built from what the version field shows, so with zero steps the target is the source file
    // itself.
    const std::string target = "KorboClient" + window->edtVersion->text().toStdString() + ".ini";
    EXPECT_EQ(Read(target), row.written);
    EXPECT_EQ(window->pnlResult->text(), row.panel);
    EXPECT_EQ(window->pnlResult->color(), row.red ? QColor(Qt::red) : window->pnlResult->buttonFace());
    EXPECT_EQ(Items(), row.items);
    // A copy refreshes the list onto its greatest name; a declined one leaves the selection alone.
    EXPECT_EQ(window->cmbINIFiles->currentIndex(), row.red ? 0 : row.items.indexOf("KorboClient222.ini"));
}

// The question gives the bare file name, unlike the removal question, which gives the full path.
const QString kOverwrite223 = "KorboClient223.ini already exists.\n\nOverwrite this file?";
// Esc, the No button and closing the box take different ways out of the question but must all
// count as No. Enter must count as Yes, through the default button.
const auto kEsc = [](test_support::MessageBoxes& boxes) { boxes.AnswerWithKey(Qt::Key_Escape); };
const auto kEnter = [](test_support::MessageBoxes& boxes) { boxes.AnswerWithKey(Qt::Key_Return); };
const auto kYes = [](test_support::MessageBoxes& boxes) { boxes.AnswerWithButton("&Yes"); };
const auto kNo = [](test_support::MessageBoxes& boxes) { boxes.AnswerWithButton("&No"); };
// Closes the box with neither a key nor a button, as its title bar would, so the result rests on
// the escape button.
const auto kCloseBox = [](test_support::MessageBoxes& boxes) {
    boxes.AnswerWith([](QMessageBox& box) { box.close(); });
};

// The first row prepares Esc though no question is due: a question asked by mistake would then be
// declined, and the row would fail both on the box shown and on the missing file. In the last row
// zero steps make source and target the same, so the question names 222 and the list keeps a
// single entry.
INSTANTIATE_TEST_SUITE_P(Rows, CopyCommand,
                         ::testing::Values(CopyRow{"NewTargetIsCreatedWithoutAsking",
                                                   {"KorboClient222.ini"},
                                                   +1,
                                                   kEsc,
                                                   "",
                                                   std::string(kClient223),
                                                   " KorboClient223.ini created",
                                                   true,
                                                   {"KorboClient223.ini", "KorboClient222.ini"}},
                                           CopyRow{"NoKeepsTheExistingTarget",
                                                   {"KorboClient222.ini", "KorboClient223.ini"},
                                                   +1,
                                                   kNo,
                                                   kOverwrite223,
                                                   "old",
                                                   " KorboClient223.ini",
                                                   false,
                                                   {"KorboClient223.ini", "KorboClient222.ini"}},
                                           CopyRow{"EscAnswersNo",
                                                   {"KorboClient222.ini", "KorboClient223.ini"},
                                                   +1,
                                                   kEsc,
                                                   kOverwrite223,
                                                   "old",
                                                   " KorboClient223.ini",
                                                   false,
                                                   {"KorboClient223.ini", "KorboClient222.ini"}},
                                           CopyRow{"ClosingTheBoxAnswersNo",
                                                   {"KorboClient222.ini", "KorboClient223.ini"},
                                                   +1,
                                                   kCloseBox,
                                                   kOverwrite223,
                                                   "old",
                                                   " KorboClient223.ini",
                                                   false,
                                                   {"KorboClient223.ini", "KorboClient222.ini"}},
                                           CopyRow{"YesOverwrites",
                                                   {"KorboClient222.ini", "KorboClient223.ini"},
                                                   +1,
                                                   kYes,
                                                   kOverwrite223,
                                                   std::string(kClient223),
                                                   " KorboClient223.ini created",
                                                   true,
                                                   {"KorboClient223.ini", "KorboClient222.ini"}},
                                           CopyRow{"EnterAnswersTheDefaultYes",
                                                   {"KorboClient222.ini", "KorboClient223.ini"},
                                                   +1,
                                                   kEnter,
                                                   kOverwrite223,
                                                   std::string(kClient223),
                                                   " KorboClient223.ini created",
                                                   true,
                                                   {"KorboClient223.ini", "KorboClient222.ini"}},
                                           CopyRow{
                                               "OntoItselfAsksAndRewritesInPlace",
                                               {"KorboClient222.ini"},
                                               0,
                                               kYes,
                                               "KorboClient222.ini already exists.\n\nOverwrite this file?",
                                               std::string(kClient222),
                                               " KorboClient222.ini created",
                                               true,
                                               {"KorboClient222.ini"}}),
                         [](const auto& row) { return row.param.name; });

// The version is left at 222, so the file is read and written back under its own name. The lone
// line feed becomes a carriage return and line feed, and the last line, which had no ending, gains
// one.
TEST_F(WindowWithFiles, CopyingOntoItselfRewritesTheLineBreaks) {
    AddFile("KorboClient222.ini", "[KorboClient222.Settings]\nName=Value");
    Open();
    boxes.AnswerWithButton("&Yes");
    window->btnCopy->click();
    EXPECT_EQ(Read("KorboClient222.ini"), "[KorboClient222.Settings]\r\nName=Value\r\n");
}

// The list opens as 230, 222, so index 1 is the file to copy. The copy holds "Old", which proves
// the selected file was read, and its section number follows the new version. Afterwards index 0
// is 230: the refresh selects the greatest name, not the file just made.
TEST_F(WindowWithFiles, CopiesTheSelectedFileAndThenSelectsTheGreatest) {
    AddFile("KorboClient222.ini", "[KorboClient222.Old]\r\n");
    AddFile("KorboClient230.ini", "[KorboClient230.New]\r\n");
    Open();
    window->cmbINIFiles->setCurrentIndex(1);
    StepVersion(+1);
    window->btnCopy->click();
    EXPECT_EQ(Read("KorboClient223.ini"), "[KorboClient223.Old]\r\n");
    EXPECT_EQ(Items(), QStringList({"KorboClient230.ini", "KorboClient223.ini", "KorboClient222.ini"}));
    EXPECT_EQ(window->cmbINIFiles->currentIndex(), 0);
}

// The first copy creates 223 without a question, and the refresh then selects it. The second click
// therefore copies 223 onto itself and asks once. The panel adds " created" to the text it already
// shows, so without a turn of the spinner in between the word appears twice.
TEST_F(WindowWithFiles, ASecondCopyToTheSameVersionIsMarkedTwice) {
    AddFile("KorboClient222.ini");
    Open();
    StepVersion(+1);
    window->btnCopy->click();
    boxes.AnswerWithButton("&Yes");
    window->btnCopy->click();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini created created");
    EXPECT_EQ(window->pnlResult->color(), QColor(Qt::red));
}

// One removal. The last entry in files must have the greatest name, because that is the one the
// window selects on opening and the one the test expects to be removed.
struct RemoveRow {
    const char* name;
    std::vector<std::string> files;
    bool readOnly; // the selected file cannot be deleted
    std::function<void(test_support::MessageBoxes&)> answer;
    bool removed;
    QStringList items;
};

void PrintTo(const RemoveRow& row, std::ostream* out) {
    *out << row.name;
}

class RemoveCommand : public WindowWithFiles, public ::testing::WithParamInterface<RemoveRow> {};

// Checks a removal from question to refresh, and that the controls follow what is left in the
// list. A refused or failed removal must leave the list as it was.
TEST_P(RemoveCommand, AsksWithTheFullPathAndRemovesOnlyOnYes) {
    const RemoveRow& row = GetParam();
    for (const std::string& name : row.files) {
        AddFile(name);
    }
    const std::string selected = row.files.back();
    // On a POSIX system, deleting a file depends on the rights of its folder, so clearing these
    // bits would not by itself stop a removal. The row expects the program to respect them all the
    // same.
    if (row.readOnly) {
        fs::permissions(System() / selected,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    Open();
    // Moves the pending target to 224 so that the panel has a text of its own to compare. Removing
    // a file must leave that text alone, even when the list becomes empty.
    StepVersion(+2);
    const QString panel = window->pnlResult->text();
    row.answer(boxes);
    window->btnDelete->click();

    // One box only: a removal that fails says nothing.
    ExpectConfirmation(QString::fromStdString("C:\\UT\\System\\" + selected) +
                       "\n\nRemove this Korbo Client INI File?");
    // The disk is checked apart from the list, so a list refreshed without a real removal would be
    // noticed.
    EXPECT_EQ(Exists(selected), !row.removed);
    EXPECT_EQ(Items(), row.items);
    // With nothing left the selection is -1 and Copy, Remove and the version field are disabled,
    // while the list itself stays enabled.
    const bool any = !row.items.isEmpty();
    EXPECT_EQ(window->cmbINIFiles->currentIndex(), any ? 0 : -1);
    EXPECT_TRUE(window->cmbINIFiles->isEnabled());
    EXPECT_EQ(window->btnDelete->isEnabled(), any);
    EXPECT_EQ(window->btnCopy->isEnabled(), any);
    EXPECT_EQ(window->edtVersion->isEnabled(), any);
    EXPECT_EQ(window->pnlResult->text(), panel);
}

// The read-only row answers Yes and still expects both files. The last row removes the sole file
// and so covers the empty list.
INSTANTIATE_TEST_SUITE_P(
    Rows, RemoveCommand,
    ::testing::Values(RemoveRow{"YesRemovesAndRefreshes",
                                {"KorboClient222.ini", "KorboClient223.ini"},
                                false,
                                kYes,
                                true,
                                {"KorboClient222.ini"}},
                      RemoveRow{"EnterAnswersTheDefaultYes",
                                {"KorboClient222.ini", "KorboClient223.ini"},
                                false,
                                kEnter,
                                true,
                                {"KorboClient222.ini"}},
                      RemoveRow{"NoKeepsTheFile",
                                {"KorboClient222.ini", "KorboClient223.ini"},
                                false,
                                kNo,
                                false,
                                {"KorboClient223.ini", "KorboClient222.ini"}},
                      RemoveRow{"EscAnswersNo",
                                {"KorboClient222.ini", "KorboClient223.ini"},
                                false,
                                kEsc,
                                false,
                                {"KorboClient223.ini", "KorboClient222.ini"}},
                      RemoveRow{"ReadOnlyFileStaysWithoutAMessage",
                                {"KorboClient222.ini", "KorboClient223.ini"},
                                true,
                                kYes,
                                false,
                                {"KorboClient223.ini", "KorboClient222.ini"}},
                      RemoveRow{"LastFileLeavesAnEmptyList", {"KorboClient222.ini"}, false, kYes, true, {}}),
    [](const auto& row) { return row.param.name; });

} // namespace

// Holds three forms of one name, which may differ: the bytes on disk, the list entry and the
// wording of the question. Shown text alone may not be enough to find the file again, as the
// control byte's replacement character shows.
struct OddNameRow {
    const char* name;
    std::string file; // the name's bytes on disk
    QString shown;    // the list entry
    QString question; // how the removal question names the file
};

void PrintTo(const OddNameRow& row, std::ostream* out) {
    *out << row.name;
}

class OddName : public WindowWithFiles, public ::testing::WithParamInterface<OddNameRow> {};

// The list shows a name as readably as it can; Copy and Remove act on the file it stands for.
TEST_P(OddName, IsShownReadablyAndCopiedAndRemovedAsItIs) {
    const OddNameRow& row = GetParam();
    // The line ends in a bare line feed and names section 222, so the copy shows both the new
    // number and the new line break.
    AddFile(row.file, "[KorboClient222.Odd]\n");
    Open();
    EXPECT_EQ(Items(), QStringList({row.shown}));
    StepVersion(+1);
    window->btnCopy->click();
    EXPECT_EQ(Read("KorboClient223.ini"), "[KorboClient223.Odd]\r\n");
    ASSERT_EQ(Items(), QStringList({"KorboClient223.ini", row.shown}));

    // The copy moved the selection to 223 at index 0. The odd name has to be selected again, or
    // Remove would take the new file.
    window->cmbINIFiles->setCurrentIndex(1);
    boxes.AnswerWithButton("&Yes");
    window->btnDelete->click();
    ExpectConfirmation("C:\\UT\\System\\" + row.question + "\n\nRemove this Korbo Client INI File?");
    EXPECT_FALSE(Exists(row.file));
    EXPECT_EQ(Items(), QStringList({"KorboClient223.ini"}));
}

// The byte e9 alone is not valid UTF-8 and is read as Latin-1, while d1 8f is valid and gives one
// Cyrillic letter. The byte 85 is a control code in Latin-1, so the replacement character stands
// in for it. A line feed becomes a visible symbol in the one-line list, but stays a real line
// break in the question.
INSTANTIATE_TEST_SUITE_P(Rows, OddName,
                         ::testing::Values(OddNameRow{"Latin1FromAnOldArchive", "KorboClient222\xe9.ini",
                                                      QString::fromUtf8("KorboClient222\u00e9.ini"),
                                                      QString::fromUtf8("KorboClient222\u00e9.ini")},
                                           OddNameRow{"Utf8", "KorboClient222\xd1\x8f.ini",
                                                      QString::fromUtf8("KorboClient222\u044f.ini"),
                                                      QString::fromUtf8("KorboClient222\u044f.ini")},
                                           OddNameRow{"ControlByteHasNoLetter", "KorboClient222\x85.ini",
                                                      QString::fromUtf8("KorboClient222\ufffd.ini"),
                                                      QString::fromUtf8("KorboClient222\ufffd.ini")},
                                           OddNameRow{"NewlineShownAsItsPicture", "KorboClient222\nold.ini",
                                                      QString::fromUtf8("KorboClient222\u240aold.ini"),
                                                      QString::fromUtf8("KorboClient222\nold.ini")}),
                         [](const auto& row) { return std::string(row.param.name); });
