/*
 * Checks what a user sees when a command fails, and when the registry value behind the window is
 * bad. An error during Copy is shown in one box and leaves the window usable, while an error
 * during construction passes to the caller as an exception. The Copy tests open the window on
 * sound files and break something afterwards, so the failure comes from the command and not from
 * opening.
 */
#include "platform/errors.h"
#include "window_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::WindowTest;

struct HandlerErrorRow {
    const char* name;
    // Breaks something after the window has opened on KorboClient222.ini with the version at 223.
    void (*arrange)(const test_support::TempPrefix& prefix, const fs::path& system);
    // The whole text of the error box, with the path in its Windows form although the file lies in
    // a Linux-style prefix.
    QString message;
};

void PrintTo(const HandlerErrorRow& row, std::ostream* out) {
    *out << row.name;
}

class HandlerError : public WindowTest, public ::testing::WithParamInterface<HandlerErrorRow> {};

// Fails one Copy, checks that nothing else changed, then repairs the files and copies again in the
// same window. The second copy proves that the failure left no state behind that blocks the
// command.
TEST_P(HandlerError, IsShownAndTheWindowStaysUsable) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    StepVersion(+1);
    GetParam().arrange(prefix, System());
    // Prepared before the click: Enter dismisses the error box, and the click can return.
    boxes.AnswerWithKey(Qt::Key_Return);

    window->btnCopy->click();

    ASSERT_EQ(boxes.Shown().size(), 1u);
    const auto& box = boxes.Shown().front();
    EXPECT_EQ(box.title, "Korbo Client INI Copier");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, GetParam().message);
    // The command stopped where it failed: no result, no refresh.
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini");
    EXPECT_EQ(window->pnlResult->color(), window->pnlResult->buttonFace());
    EXPECT_EQ(Items(), QStringList({"KorboClient222.ini"}));
    EXPECT_TRUE(window->isVisible());

    // Mended, the next Copy works.
    prefix.MakeSystemFolder();
    // One repair serves both rows: this removes the empty folder standing in the target's place
    // and does nothing when there is none. AddFile then supplies the source again.
    fs::remove(System() / "KorboClient223.ini");
    AddFile("KorboClient222.ini");
    window->btnCopy->click();
    EXPECT_EQ(Read("KorboClient223.ini"), test_support::kClient223);
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini created");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HandlerError,
    ::testing::Values(HandlerErrorRow{"SourceVanished",
                                      [](const auto&, const fs::path& system) {
                                          fs::remove(system / "KorboClient222.ini");
                                      },
                                      "Cannot open file C:\\UT\\System\\KorboClient222.ini."},
                      HandlerErrorRow{"TargetIsAFolder",
                                      [](const auto&, const fs::path& system) {
                                          // A folder with the target's name leads straight to the
                                          // error. The single box allowed above means that no
                                          // overwrite question comes first.
                                          fs::create_directory(system / "KorboClient223.ini");
                                      },
                                      "Cannot create file C:\\UT\\System\\KorboClient223.ini."}),
    [](const auto& row) { return row.param.name; });

// The registry is read once, when the window is made: a value that turns bad later changes nothing.
TEST_F(WindowTest, ARegistryValueThatTurnsBadWhileOpenIsNotAskedAgain) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // From here a fresh read of the registry would fail, so a removal with just its own question
    // shows that the folder found at opening is still used.
    prefix.WriteSystemReg(test_support::kFolderAsNumber);
    boxes.AnswerWithButton("&Yes");
    window->btnDelete->click();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(Exists("KorboClient222.ini"));
}

TEST_F(WindowTest, ARegistryErrorDuringCreationEscapesTheWindow) {
    prefix.WriteSystemReg(test_support::kFolderAsNumber);
    // Caught by hand so that the message can be checked as well as the type. FAIL reports a
    // constructor that returns normally.
    try {
        TfrmMain created;
        FAIL() << "the window was created";
    } catch (const platform::ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Folder'");
    }
}

} // namespace
