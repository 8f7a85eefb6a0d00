/*
 * Opens the real window over a temporary prefix and checks what the user meets first: folder
 * panel, file list, enabled controls, layout, focus and tooltips. The registry and files are
 * arranged before the window is made, so that its search finds them. Tests of the window in
 * mid-search hand it a PendingGame whose function blocks on a promise; the test looks at the
 * window, fulfils the promise, then pumps events until the result arrives. Such a search must be
 * over before the things it uses are destroyed.
 */
#include "game_search/pending_game.h"
#include "main_window/qt/ErrorDisplay.h"
#include "platform/place_watch.h"
#include "window_fixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using test_support::WindowTest;

// One state of the prefix and the window expected from it. An empty items list also stands for no
// selection, so Remove, Copy and the version box are expected to be disabled.
struct StartRow {
    const char* name;
    // A plain function pointer, which the rows' lambdas convert to because they capture nothing;
    // whatever a row needs has to come from the prefix.
    void (*arrange)(const test_support::TempPrefix& prefix);
    QString pathPanel;
    QStringList items;
    // Not the same as having items: the list is enabled once a folder is known, even an empty or
    // missing one, and disabled when the registry names none.
    bool listEnabled;
    const char* focus; // the control that has the focus once the window is shown
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the bytes of the struct.
void PrintTo(const StartRow& row, std::ostream* out) {
    *out << row.name;
}

// WindowTest is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class StartUp : public WindowTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(StartUp, ShowsTheFolderTheListAndTheControlStates) {
    GetParam().arrange(prefix);
    Open();
    // The first item is preselected, so three files give index 0 and a game folder without client
    // files gives -1.
    const bool selected = !GetParam().items.isEmpty();

    EXPECT_EQ(window->pnlUTPath->text(), GetParam().pathPanel);
    EXPECT_EQ(Items(), GetParam().items);
    EXPECT_EQ(window->cmbINIFiles->currentIndex(), selected ? 0 : -1);
    EXPECT_EQ(window->cmbINIFiles->isEnabled(), GetParam().listEnabled);
    EXPECT_EQ(window->btnDelete->isEnabled(), selected);
    EXPECT_EQ(window->edtVersion->isEnabled(), selected);
    EXPECT_EQ(window->btnCopy->isEnabled(), selected);
    EXPECT_TRUE(window->btnClose->isEnabled());
    // The up-down stays enabled even without a game, while the version box beside it follows the
    // selection.
    EXPECT_TRUE(window->udVersion->isEnabled());
    EXPECT_EQ(window->edtVersion->text(), "222");
    // The result panel shows the pending look for 222 before the version is ever turned.
    EXPECT_EQ(window->pnlResult->text(), " KorboClient222.ini");
    // Button face is the colour before anything has been copied or refused.
    EXPECT_EQ(window->pnlResult->color(), window->pnlResult->buttonFace());
    // Fatal, because the next line dereferences the pointer, and focusWidget() is null while the
    // application has no focused widget.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), GetParam().focus);
}

// The leading space belongs to the text, as it does in " C:\UT\System": the panel's caption is
// compared whole.
const QString kNoPath = " Cannot read UT path from Registry!";

INSTANTIATE_TEST_SUITE_P(
    Rows, StartUp,
    ::testing::Values(
        StartRow{"NoRegistryAtAll", [](const auto&) {}, kNoPath, {}, false, "btnClose"},
        StartRow{
            "KeyWithoutFolderValue",
            [](const auto& prefix) {
                // Written as raw registry text, where a backslash is itself escaped: four in the
                // source are two in the file and one in the key's name. The key exists but names
                // no folder, which has to look the same as no key.
                prefix.WriteSystemReg(
                    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament]\n"
                    "\"Version\"=\"436\"\n");
            },
            kNoPath,
            {},
            false,
            "btnClose"},
        StartRow{"EmptyFolderValue",
                 [](const auto& prefix) { prefix.SetGameFolder(""); },
                 kNoPath,
                 {},
                 false,
                 "btnClose"},
        StartRow{"SystemFolderMissing",
                 [](const auto& prefix) { prefix.SetGameFolder("C:\\UT"); },
                 " C:\\UT\\System",
                 {},
                 true,
                 "cmbINIFiles"},
        StartRow{"NoClientFiles",
                 [](const auto& prefix) { prefix.MakeSystemFolder(); },
                 " C:\\UT\\System",
                 {},
                 true,
                 "cmbINIFiles"},
        StartRow{"OneFile",
                 [](const auto& prefix) {
                     // MakeSystemFolder returns the folder to write into and also makes the game
                     // known to the search: the NoClientFiles row calls nothing else and still
                     // expects the path.
                     test_support::WriteBytes(prefix.MakeSystemFolder() / "KorboClient222.ini",
                                              test_support::kClient222);
                 },
                 " C:\\UT\\System",
                 {"KorboClient222.ini"},
                 true,
                 "cmbINIFiles"},
        StartRow{"GreatestFirstIgnoringCase",
                 [](const auto& prefix) {
                     // Written in neither ascending nor descending order. A case-sensitive sort
                     // would put "korboclient225.ini" first, since 'k' is greater than 'K';
                     // ignoring case it falls between 230 and 222. Other.ini must not be listed.
                     const auto system = prefix.MakeSystemFolder();
                     for (const char* name :
                          {"KorboClient222.ini", "KorboClient230.ini", "korboclient225.ini", "Other.ini"}) {
                         test_support::WriteBytes(system / name, test_support::kClient222);
                     }
                 },
                 " C:\\UT\\System",
                 {"KorboClient230.ini", "korboclient225.ini", "KorboClient222.ini"},
                 true,
                 "cmbINIFiles"}),
    [](const auto& row) { return row.param.name; });

TEST_F(WindowTest, SetsTheApplicationTitleToItsCaptionWhichStaysAsItIs) {
    // Starts from a different title, so that the caption found afterwards can only have been set
    // by opening the window.
    SetApplicationTitle("korbo-ini-copier");
    Open();
    EXPECT_EQ(ApplicationTitle(), "Korbo Client INI Copier");
    EXPECT_EQ(window->windowTitle(), "Korbo Client INI Copier");
}

TEST_F(WindowTest, IsAFixedSizeWindowWithMinimiseButNoMaximiseCentredOnTheScreen) {
    Open();
    EXPECT_EQ(window->size(), QSize(398, 169));
    // Equal minimum and maximum sizes are what keep the user from resizing it.
    EXPECT_EQ(window->minimumSize(), QSize(398, 169));
    EXPECT_EQ(window->maximumSize(), QSize(398, 169));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    const QPoint offCentre =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    // The sum of the horizontal and vertical distance. QRect::center() rounds to whole pixels, so
    // one pixel is allowed on each axis.
    EXPECT_LE(offCentre.manhattanLength(), 2);
}

// MS Sans Serif where it is installed; here, as on most Linux systems, its stand-in with nearly its widths.
TEST_F(WindowTest, DrawsInMsSansSerifOrItsStandInAtElevenPixels) {
    Open();
    // QFontInfo reports the family the system matched, not the one asked for, so the expected name
    // depends on what is installed.
    const QString expected =
        QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")) ? "MS Sans Serif" : "Liberation Sans";
    EXPECT_EQ(QFontInfo(window->font()).family(), expected);
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(window->pnlResult->font().pixelSize(), 11);
}

// The expected place of one control, found by its object name. Positions are relative to the
// parent named here, not to the window.
struct ControlRow {
    const char* name;
    const char* parent;
    QRect geometry; // for labels only the position: they take the size of their text
    QString text;
};

TEST_F(WindowTest, PlacesEveryControlAsTheFormSays) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // The columns interlock: edtVersion ends at 109 + 61 = 170, where udVersion begins, and
    // btnDelete ends at 320 + 58 = 378, level with the panels at 109 + 269. Moving one control
    // means checking its neighbours' rows.
    const std::vector<ControlRow> rows = {
        {"gbOptions", "frmMain", {5, 2, 387, 131}, ""},
        {"btnCopy", "frmMain", {243, 139, 71, 25}, "&Copy"},
        {"btnClose", "frmMain", {321, 139, 71, 25}, "Close"},
        {"lblPath", "gbOptions", {11, 18, 0, 0}, "System Path:"},
        {"lblFiles", "gbOptions", {11, 46, 0, 0}, "&File to copy:"},
        {"lblVersion", "gbOptions", {11, 74, 0, 0}, "&Version to create:"},
        {"lblResult", "gbOptions", {11, 102, 0, 0}, "Result:"},
        {"pnlUTPath", "gbOptions", {109, 14, 269, 21}, ""},
        {"cmbINIFiles", "gbOptions", {109, 42, 204, 21}, ""},
        {"btnDelete", "gbOptions", {320, 42, 58, 21}, "&Remove"},
        {"edtVersion", "gbOptions", {109, 70, 61, 21}, "222"},
        {"udVersion", "gbOptions", {170, 70, 16, 21}, ""},
        {"pnlResult", "gbOptions", {109, 98, 269, 21}, ""},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* control = window->findChild<QWidget*>(row.name);
        // A missing control ends the whole test, not just its row; the trace above tells which one
        // it was.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), row.parent);
        // A panel also passes for a QLabel here, but it has a fixed size, so it is sent to the
        // branch that compares the full geometry.
        if (auto* label = qobject_cast<QLabel*>(control);
            label != nullptr && !qobject_cast<TPanel*>(control)) {
            EXPECT_EQ(label->pos(), row.geometry.topLeft());
            EXPECT_EQ(label->text(), row.text);
            // Sized to the visible text: the accelerator's ampersand is drawn as an underline, not a
            // character.
            const QSize visible = label->fontMetrics().size(Qt::TextShowMnemonic, row.text);
            EXPECT_EQ(label->width(), visible.width());
            // 109 is the left edge shared by the list, the version box and both panels.
            EXPECT_LT(label->geometry().right(), 109) << "reaches into the control column";
        } else {
            EXPECT_EQ(control->geometry(), row.geometry);
            // Of the controls in this branch, the buttons alone have their text compared; what the
            // panels and the version box show is checked by the start-up rows.
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                EXPECT_EQ(button->text(), row.text);
            }
        }
    }
    EXPECT_TRUE(window->gbOptions->title().isEmpty());
    EXPECT_TRUE(window->edtVersion->isReadOnly());
    EXPECT_FALSE(window->cmbINIFiles->isEditable());
    // The focus is on the list, so Copy is the button Enter clicks.
    EXPECT_TRUE(window->btnCopy->isDefault());
}

TEST_F(WindowTest, TabWalksTheListTheVersionRemoveCopyAndClose) {
    prefix.MakeSystemFolder();
    // A listed file is needed because Tab skips disabled controls, and without a selection the
    // version box, Remove and Copy are disabled.
    AddFile("KorboClient222.ini");
    Open();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Five stops and five presses, so the last press has to come back to the list and prove that
    // the chain closes. The version box comes before Remove although Remove stands beside the
    // list, and udVersion is no stop.
    for (int i = 0; i < 5; ++i) {
        Press(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited,
              QStringList({"cmbINIFiles", "edtVersion", "btnDelete", "btnCopy", "btnClose", "cmbINIFiles"}));
}

} // namespace

namespace {

struct PathRow {
    const char* name;
    QString folder; // the game's folder the computer's key names
    // True when the panel has room for the whole path; false when it has to be shortened and the
    // tooltip must begin with the full one.
    bool fits;
};

void PrintTo(const PathRow& row, std::ostream* out) {
    *out << row.name;
}

class PathPanel : public WindowTest, public ::testing::WithParamInterface<PathRow> {};

// The first column of the panel's inside where its text leaves ink.
int FirstInkColumn(TPanel& panel) {
    // Widget coordinates are used as image pixels below, which holds at a device pixel ratio of 1.
    const QImage image = panel.grab().toImage();
    // Leaves the panel's frame out, which would otherwise count as ink.
    const QRect inside = panel.contentsRect();
    const QRgb background = panel.color().rgb();
    // Column by column, so the first differing pixel is the leftmost one, whatever its height.
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (image.pixel(x, y) != background) {
                return x - inside.left();
            }
        }
    }
    // Nothing but background; the caller's check for at least 0 turns this into a failure.
    return -1;
}

TEST_P(PathPanel, ShowsTheStartAndTheLastFoldersAndTheTooltipHasItWhole) {
    const PathRow& row = GetParam();
    prefix.SetGameFolder(row.folder.toStdString());
    Open();
    const QString path = " " + row.folder + "\\System";
    TPanel& panel = *window->pnlUTPath;
    // text() keeps the whole path, while shownText() is what is drawn and may lack folders from
    // the middle.
    const QString shown = panel.shownText();

    EXPECT_EQ(panel.text(), path);
    EXPECT_EQ(shown == path, row.fits);
    EXPECT_LE(panel.fontMetrics().horizontalAdvance(shown), panel.contentsRect().width());
    EXPECT_TRUE(shown.startsWith(" C:\\Games\\")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\\Unreal Tournament\\System")) << shown.toStdString();
    // A path that fits is not repeated in the tooltip; the line saying where it was found is there
    // in both cases.
    EXPECT_EQ(panel.toolTip().startsWith(path.trimmed() + "\n"), !row.fits);
    EXPECT_TRUE(panel.toolTip().contains("Found in: registry, this computer"));
    // Left-justified as before: the caption's leading space, then ink.
    const int ink = FirstInkColumn(panel);
    EXPECT_GE(ink, 0);
    // Ink has to begin no later than the end of the C. Centred or right-justified text with room
    // to spare would begin further in.
    EXPECT_LE(ink, panel.fontMetrics().horizontalAdvance(QStringLiteral(" C")));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PathPanel,
    ::testing::Values(PathRow{"Fits", "C:\\Games\\Unreal Tournament", true},
                      PathRow{"TooLong",
                              "C:\\Games\\SteamLibrary\\steamapps\\common\\Game of the Year Edition\\Unreal "
                              "Tournament",
                              false}),
    [](const ::testing::TestParamInfo<PathRow>& row) { return row.param.name; });

} // namespace

namespace {

// A search held up past the window's wait, as on a slow disk, until the test lets it go on.
class SlowSearch : public WindowTest {
protected:
    // The search ends before its prefix goes.
    ~SlowSearch() override {
        // A test may end without releasing the search, as the Close test does. The flag matters
        // because fulfilling a promise twice throws.
        if (!let_) {
            LetItEnd();
        }
        if (window) {
            // Runs before the base fixture is torn down. qWaitFor keeps processing events, so the
            // window can take in the result while it waits.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Searching(); }));
        }
    }

    void OpenWhileSearching() {
        // The environment is captured here, on the test's thread, before the search is held.
        // get_future() may be called once per promise, so a test can call this helper once.
        window = std::make_unique<TfrmMain>(game_search::PendingGame(
            [env = platform::SearchEnvironment::OfProcess(),
             answers = diskAnswers_.get_future().share()](platform::PlaceWatch& watch) {
                answers.wait();
                // Once released, the real search runs on the prefix, so what the window then shows
                // is a genuine result, merely late.
                return game_search::FindGame(env, &watch);
            }));
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void LetItEnd() {
        let_ = true;
        diskAnswers_.set_value();
    }

private:
    std::promise<void> diskAnswers_;
    bool let_ = false;
};

TEST_F(SlowSearch, ShowsItIsSearchingThenTheGameWhichCopyActsOn) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    OpenWhileSearching();
    EXPECT_EQ(window->pnlUTPath->text(), " Searching for the game...");
    EXPECT_FALSE(window->cmbINIFiles->isEnabled());
    EXPECT_FALSE(window->btnDelete->isEnabled());
    EXPECT_FALSE(window->btnCopy->isEnabled());
    EXPECT_TRUE(window->btnClose->isEnabled());

    LetItEnd();
    // The result reaches the window through events, so it is waited for rather than read straight
    // after the release.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pnlUTPath->text() == " C:\\UT\\System"; }))
        << window->pnlUTPath->text().toStdString();
    EXPECT_EQ(Items(), QStringList{"KorboClient222.ini"});
    // A click on a disabled button does nothing, and the checks below would then fail for a
    // misleading reason.
    ASSERT_TRUE(window->btnCopy->isEnabled());
    StepVersion(1);
    QTest::mouseClick(window->btnCopy, Qt::LeftButton);
    EXPECT_EQ(Read("KorboClient223.ini"), test_support::kClient223);
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini created");
}

// Pointing at the panel while the search goes on names what it reads at that moment.
TEST_F(WindowTest, WhileSearchingTheTooltipNamesWhatIsReadNow) {
    // A handshake in three steps: next lets the search go on to the second place, moved tells the
    // test that it has, and end lets it finish.
    std::promise<void> next;
    std::promise<void> moved;
    std::promise<void> end;
    std::shared_future<void> ended = end.get_future().share();
    window = std::make_unique<TfrmMain>(
        game_search::PendingGame([&next, &moved, ended](platform::PlaceWatch& watch) {
            platform::PlaceAnswers(&watch, "/disk/first");
            next.get_future().wait();
            platform::PlaceAnswers(&watch, "/disk/second");
            moved.set_value();
            ended.wait();
            return game_search::GameFolder{};
        }));
    window->show();
    EXPECT_EQ(window->pnlUTPath->toolTip(), "Reading /disk/first");
    next.set_value();
    // Blocks without processing events, so the new place can show up only through the tooltip
    // event sent below.
    moved.get_future().wait();
    const QPoint inside(5, 5);
    QHelpEvent help(QEvent::ToolTip, inside, window->pnlUTPath->mapToGlobal(inside));
    // sendEvent delivers at once, so the tooltip can be read on the next line.
    QApplication::sendEvent(window->pnlUTPath, &help);
    EXPECT_EQ(window->pnlUTPath->toolTip(), "Reading /disk/second");
    end.set_value();
    // The search refers to next and moved on this stack, so it has to be over before the test
    // returns. The empty GameFolder then reads as no game.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Searching(); }));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return window->pnlUTPath->text() == " Cannot read UT path from Registry!"; }));
}

TEST_F(SlowSearch, CloseWorksWhileItSearches) {
    OpenWhileSearching();
    QTest::mouseClick(window->btnClose, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // Closing must not wait for the search, which is still held here; the fixture's destructor
    // releases it.
    EXPECT_TRUE(window->Searching());
}

} // namespace
