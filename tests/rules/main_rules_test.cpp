/*
 * Drives TMainRules against a fake of its controls and checks what the rules put in them and what
 * they do to the INI files of a throwaway prefix. A test fills the prefix, calls Create, sets the
 * version or the selection in the fake, calls a handler as the window would, and then reads the
 * fake's fields and the files back. Setting a field raises no event, so a test that needs
 * edtVersionChange calls it itself. Tests of a slow search hold it on another thread with
 * promises, so that the states before and after its end are reached in a fixed order rather than
 * by timing.
 */
#include "main_window/rules/MainRules.h"
#include "platform/errors.h"
#include "platform/place_watch.h"
#include "temp_prefix.h"
#include "test_home.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using main_window::TMainRules;
using main_window::TResultLook;
using main_window::TSwitchable;
using test_support::ReadBytes;
using test_support::TempPrefix;
using test_support::WriteBytes;

// The controls as plain values: what the rules last put in them, and the answers the questions get.
class FakeControls : public main_window::TMainControls {
public:
    // Create is expected to copy this caption into applicationTitle, which starts empty, so that
    // finding the two equal shows the title was set.
    std::string caption = "Korbo Client INI Copier";
    std::string applicationTitle;
    std::string utPath;
    std::string utPathTip;
    std::string version = "222";
    std::string result;
    // Starts as Created, so that Pending after Create can only come from the rules.
    TResultLook look = TResultLook::Created;
    std::vector<std::string> files;
    // Empty while nothing is selected; the rules then see -1 from SelectedIndex.
    std::optional<std::size_t> selected;
    // cmbINIFiles, btnDelete, edtVersion, btnCopy, in TSwitchable's order.
    std::array<bool, 4> enabled{true, true, true, true};
    std::vector<std::string> questions;
    // One answer is taken from the front for each question; the questions vector records what was
    // asked, in order.
    std::deque<bool> answers;

    // Picks a listed file as a user would, without calling the rules. A name that isn't in the
    // list leaves the selection as it was, and refilling the list drops it, so call this after the
    // step that fills the list.
    void Select(const std::string& name) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i] == name) {
                selected = i;
            }
        }
    }

private:
    // The overrides are private: the rules reach them through TMainControls, while tests use the
    // fields above directly.
    std::string Caption() const override { return caption; }
    void SetApplicationTitle(const std::string& title) override { applicationTitle = title; }
    void SetUTPathCaption(const std::string& text, const std::string& tip) override {
        utPath = text;
        utPathTip = tip;
    }
    std::string VersionText() const override { return version; }
    std::string ResultCaption() const override { return result; }
    void SetResult(const std::string& text, TResultLook newLook) override {
        result = text;
        look = newLook;
    }
    // The selection goes with the entries, so that its index can't point past the end of the list.
    void ClearFiles() override {
        files.clear();
        selected.reset();
    }
    void AddFile(const std::string& name) override { files.push_back(name); }
    // Selecting in an empty list fails the test. ASSERT_FALSE returns from this function only, so
    // the selection stays empty and the caller goes on.
    void SelectFirstFile() override {
        ASSERT_FALSE(files.empty());
        selected = 0;
    }
    int SelectedIndex() const override { return selected ? static_cast<int>(*selected) : -1; }
    void SetEnabled(TSwitchable control, bool state) override {
        // The enum's value is the index, so TSwitchable has to keep the order of the array and
        // stay within its four places.
        enabled[static_cast<std::size_t>(control)] = state;
    }
    // A question with no answer queued fails the test and counts as No, which keeps an unforeseen
    // overwrite or removal from being confirmed.
    bool Confirm(const std::string& message) override {
        questions.push_back(message);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << message;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The version stands in the section's name, so a copy of the first text made for version 223 has
// to equal the second, with the rest of the bytes unchanged.
constexpr std::string_view kClient222 = "[KorboClient222.Settings]\r\nName=Value\r\n";
constexpr std::string_view kClient223 = "[KorboClient223.Settings]\r\nName=Value\r\n";
// Differs from both texts above, so that a file left alone can be told from one overwritten.
constexpr std::string_view kOld223 = "old 223\r\n";
constexpr std::array kAllEnabled{true, true, true, true};
// The state expected when the folder is known but holds no client file: only the list stays
// enabled. Without a folder, or while the search runs, kNoneEnabled is expected.
constexpr std::array kListOnly{true, false, false, false};
constexpr std::array kNoneEnabled{false, false, false, false};

// A throwaway prefix whose C:\UT\System holds the given files (or no System folder at all).
class RulesTest : public ::testing::Test {
protected:
    // Call it before the rules look for the game. A test that leaves it out has no game folder to
    // find, and system_ stays empty.
    void MakeSystem(const std::vector<std::string>& names) {
        system_ = prefix_.MakeSystemFolder();
        for (const std::string& name : names) {
            // Every other name gets the 222 text, Other.ini too, so that file is left out of the
            // list because of its name and not its content.
            WriteBytes(system_ / name, name == "KorboClient223.ini" ? kOld223 : kClient222);
        }
    }

    // Needs MakeSystem first: with system_ empty the name would be looked up in the working
    // directory.
    bool Exists(const std::string& name) const { return std::filesystem::exists(system_ / name); }
    std::string Read(const std::string& name) const { return ReadBytes(system_ / name); }

    // Members are built in this order and destroyed in reverse: the rules take a reference to the
    // controls, so these come first, and the prefix is still there when both go.
    TempPrefix prefix_;
    std::filesystem::path system_;
    FakeControls controls;
    TMainRules rules{controls};
};

struct CreateRow {
    const char* name;
    bool registry;                  // the game's folder is in the registry
    std::vector<std::string> files; // in C:\UT\System
    const char* utPath;
    std::vector<std::string> listed;
    std::array<bool, 4> enabled;
};

void PrintTo(const CreateRow& row, std::ostream* out) {
    *out << row.name;
}

// RulesTest is already a testing::Test because TEST_F uses it too, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class Create : public RulesTest, public ::testing::WithParamInterface<CreateRow> {};

TEST_P(Create, ShowsThePathListsTheFilesAndSetsTheControls) {
    const CreateRow& row = GetParam();
    if (row.registry) {
        MakeSystem(row.files);
    }
    rules.Create();
    EXPECT_EQ(controls.applicationTitle, "Korbo Client INI Copier");
    // Expected in every row, even without a folder: the pending target is made from the version,
    // here 222, and not from the files.
    EXPECT_EQ(controls.result, " KorboClient222.ini");
    EXPECT_EQ(controls.look, TResultLook::Pending);
    EXPECT_EQ(controls.utPath, row.utPath);
    EXPECT_EQ(controls.files, row.listed);
    EXPECT_EQ(controls.selected, row.listed.empty() ? std::nullopt : std::optional<std::size_t>(0));
    EXPECT_EQ(controls.enabled, row.enabled);
}

// In the last row 230 comes before 222 although it was given second and is written in another
// case. The list keeps each name's case as it is on disk.
INSTANTIATE_TEST_SUITE_P(
    Rows, Create,
    ::testing::Values(CreateRow{"NoSystemFolderInTheRegistry",
                                false,
                                {},
                                " Cannot read UT path from Registry!",
                                {},
                                kNoneEnabled},
                      CreateRow{"EmptySystemFolder", true, {}, " C:\\UT\\System", {}, kListOnly},
                      CreateRow{"FilesGreatestFirstAndTheFirstSelected",
                                true,
                                {"KorboClient222.ini", "korboclient230.INI", "Other.ini"},
                                " C:\\UT\\System",
                                {"korboclient230.INI", "KorboClient222.ini"},
                                kAllEnabled}),
    [](const auto& row) { return std::string(row.param.name); });

// A search held up past the window's wait, as on a slow disk, until the test lets it go on.
class SlowSearch : public RulesTest {
protected:
    // The search ends before its prefix goes.
    ~SlowSearch() override {
        // A test that stops early leaves the search waiting, so it is let go here. The flag
        // matters because setting a promise twice throws, and an exception leaving a destructor
        // ends the process.
        if (!let) {
            LetItEnd();
        }
    }

    // Releases the search and blocks until it has ended, but doesn't tell the rules: the test
    // calls SearchEnded afterwards, so it can look at the controls in between.
    void LetItEnd() {
        let = true;
        diskAnswers.set_value();
        std::promise<void> ended;
        search.WhenEnded([&ended] { ended.set_value(); });
        ended.get_future().wait();
    }

    // Declared before the search, whose initializer takes this promise's future.
    std::promise<void> diskAnswers;
    bool let = false;
    // The environment is taken when the fixture is built, after the base class has made the
    // prefix. FindGame runs only once the promise is set, so files that the test body writes
    // before LetItEnd are found. The future is shared because a plain one can't be copied, which
    // would make the lambda uncopyable as well.
    game_search::PendingGame search{
        [env = platform::SearchEnvironment::OfProcess(),
         answers = diskAnswers.get_future().share()](platform::PlaceWatch& watch) {
            answers.wait();
            return game_search::FindGame(env, &watch);
        }};
};

TEST_F(SlowSearch, ShowsItIsSearchingThenTheGameWhichCopyActsOn) {
    MakeSystem({"KorboClient222.ini"});
    // Create has to return although the search is still blocked, leaving a state in which no
    // control can be used.
    rules.Create(search);
    EXPECT_TRUE(rules.Searching());
    EXPECT_EQ(controls.utPath, " Searching for the game...");
    EXPECT_EQ(controls.files, std::vector<std::string>{});
    EXPECT_EQ(controls.enabled, kNoneEnabled);
    EXPECT_EQ(controls.result, " KorboClient222.ini");

    LetItEnd();
    rules.SearchEnded(search);
    EXPECT_FALSE(rules.Searching());
    EXPECT_EQ(controls.utPath, " C:\\UT\\System");
    EXPECT_EQ(controls.files, std::vector<std::string>{"KorboClient222.ini"});
    EXPECT_EQ(controls.enabled, kAllEnabled);
    // The copy shows that the folder handed over by SearchEnded is the one the commands use, not
    // just text in the panel.
    controls.version = "223";
    rules.edtVersionChange();
    rules.btnCopyClick();
    EXPECT_EQ(Read("KorboClient223.ini"), kClient223);
}

// "Cannot read UT path from Registry!" only once the search has ended without the game.
TEST_F(SlowSearch, SaysTheGameIsMissingOnlyOnceItHasEnded) {
    rules.Create(search);
    EXPECT_EQ(controls.utPath, " Searching for the game...");
    LetItEnd();
    rules.SearchEnded(search);
    EXPECT_EQ(controls.utPath, " Cannot read UT path from Registry!");
    EXPECT_EQ(controls.enabled, kNoneEnabled);
}

// Folder is a number here where a string is needed. The search meets this on its own thread, yet
// Create and LetItEnd pass without an error: it is kept and thrown from SearchEnded, on the
// caller's thread.
TEST_F(SlowSearch, FailureOfTheSearchIsRaisedWhenItEnds) {
    prefix_.WriteSystemReg(
        "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament] "
        "1740266400\n\"Folder\"=dword:00000005\n");
    rules.Create(search);
    LetItEnd();
    EXPECT_THROW(rules.SearchEnded(search), platform::ERegistryException);
}

// The path panel's tooltip names what the search reads when the tip is about to show, not only what it read
// when the window was made.
TEST_F(RulesTest, WhileSearchingTheTooltipNamesWhatIsReadNow) {
    // The promises move the search in steps: next lets it go on to the second place, moved tells
    // the test that the second place has been named, and end lets it return. The lambda holds them
    // by reference, so they are declared before the search and outlive it.
    std::promise<void> next;
    std::promise<void> moved;
    std::promise<void> end;
    game_search::PendingGame search{[&next, &moved, &end](platform::PlaceWatch& watch) {
        platform::PlaceAnswers(&watch, "/disk/first");
        next.get_future().wait();
        platform::PlaceAnswers(&watch, "/disk/second");
        moved.set_value();
        end.get_future().wait();
        return game_search::GameFolder{};
    }};
    rules.Create(search);
    ASSERT_TRUE(rules.Searching());
    EXPECT_EQ(controls.utPathTip, "Reading /disk/first");
    next.set_value();
    // Without this wait ShowSearching could run before the second place is named and still show
    // the first.
    moved.get_future().wait();
    rules.ShowSearching();
    EXPECT_EQ(controls.utPath, " Searching for the game...");
    EXPECT_EQ(controls.utPathTip, "Reading /disk/second");
    // The search then returns an empty GameFolder, which the rules show as a game that wasn't
    // found.
    end.set_value();
    std::promise<void> ended;
    search.WhenEnded([&ended] { ended.set_value(); });
    ended.get_future().wait();
    rules.SearchEnded(search);
    // Once ended, the tooltip is the answer's, and asking again changes nothing.
    const std::string tip = controls.utPathTip;
    // A late call, as from a tooltip about to show just after the end, must not bring the
    // searching text back.
    rules.ShowSearching();
    EXPECT_EQ(controls.utPathTip, tip);
    EXPECT_EQ(controls.utPath, " Cannot read UT path from Registry!");
}

enum class Command { Copy, Remove };

// One command with the answers it will get, and everything expected afterwards in the controls and
// on disk.
struct CommandRow {
    const char* name;
    std::vector<std::string> files; // KorboClient223.ini, if there, holds kOld223
    Command command;
    std::deque<bool> answers;
    std::vector<std::string> questions;
    std::vector<std::string> listed; // afterwards
    const char* result;
    TResultLook look;
    std::array<bool, 4> enabled;
    const char* file223; // KorboClient223.ini afterwards; nullptr: missing
    bool has222;         // KorboClient222.ini afterwards
};

void PrintTo(const CommandRow& row, std::ostream* out) {
    *out << row.name;
}

class Commands : public RulesTest, public ::testing::WithParamInterface<CommandRow> {};

// Version 223, KorboClient222.ini selected.
TEST_P(Commands, AskWhereTheyMustAndRefreshTheList) {
    const CommandRow& row = GetParam();
    MakeSystem(row.files);
    rules.Create();
    controls.version = "223";
    rules.edtVersionChange();
    // Has to follow Create, which selects the first entry. With both files present that is
    // KorboClient223.ini, and Copy would then read the very file it is to write.
    controls.Select("KorboClient222.ini");
    controls.answers = row.answers;
    if (row.command == Command::Copy) {
        rules.btnCopyClick();
    } else {
        rules.btnDeleteClick();
    }
    EXPECT_EQ(controls.questions, row.questions);
    EXPECT_EQ(controls.files, row.listed);
    EXPECT_EQ(controls.result, row.result);
    EXPECT_EQ(controls.look, row.look);
    EXPECT_EQ(controls.enabled, row.enabled);
    // The text is compared up to its NUL. The rows take it from data() of views over whole string
    // literals, which end in one; a view of part of a literal would compare too much.
    if (row.file223 != nullptr) {
        EXPECT_EQ(Read("KorboClient223.ini"), row.file223);
    } else {
        EXPECT_FALSE(Exists("KorboClient223.ini"));
    }
    EXPECT_EQ(Exists("KorboClient222.ini"), row.has222);
}

// These serve both as the files to create, where order doesn't matter, and as the list expected,
// where the greatest version has to come first.
const std::vector<std::string> k222{"KorboClient222.ini"};
const std::vector<std::string> k223And222{"KorboClient223.ini", "KorboClient222.ini"};
const std::string kOverwrite = "KorboClient223.ini already exists.\n\nOverwrite this file?";
const std::string kRemove = "C:\\UT\\System\\KorboClient222.ini\n\nRemove this Korbo Client INI File?";

// The version stays 223 throughout, so the result names KorboClient223.ini even after
// KorboClient222.ini is removed. A refused overwrite must leave that text pending, without
// "created", and the old bytes in place.
INSTANTIATE_TEST_SUITE_P(Rows, Commands,
                         ::testing::Values(CommandRow{"CopyToANewVersionAsksNothing",
                                                      k222,
                                                      Command::Copy,
                                                      {},
                                                      {},
                                                      k223And222,
                                                      " KorboClient223.ini created",
                                                      TResultLook::Created,
                                                      kAllEnabled,
                                                      kClient223.data(),
                                                      true},
                                           CommandRow{"CopyOverwriteYes",
                                                      k223And222,
                                                      Command::Copy,
                                                      {true},
                                                      {kOverwrite},
                                                      k223And222,
                                                      " KorboClient223.ini created",
                                                      TResultLook::Created,
                                                      kAllEnabled,
                                                      kClient223.data(),
                                                      true},
                                           CommandRow{"CopyOverwriteNoLeavesEverything",
                                                      k223And222,
                                                      Command::Copy,
                                                      {false},
                                                      {kOverwrite},
                                                      k223And222,
                                                      " KorboClient223.ini",
                                                      TResultLook::Pending,
                                                      kAllEnabled,
                                                      kOld223.data(),
                                                      true},
                                           CommandRow{"RemoveYesRemovesAndEmptiesTheList",
                                                      k222,
                                                      Command::Remove,
                                                      {true},
                                                      {kRemove},
                                                      {},
                                                      " KorboClient223.ini",
                                                      TResultLook::Pending,
                                                      kListOnly,
                                                      nullptr,
                                                      false},
                                           CommandRow{"RemoveNoKeepsTheFile",
                                                      k222,
                                                      Command::Remove,
                                                      {false},
                                                      {kRemove},
                                                      k222,
                                                      " KorboClient223.ini",
                                                      TResultLook::Pending,
                                                      kAllEnabled,
                                                      nullptr,
                                                      true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RulesTest, TurningTheVersionAfterACopyShowsThePendingTargetAgain) {
    MakeSystem(k222);
    rules.Create();
    controls.version = "223";
    // No edtVersionChange came before this click, so the copy has to take the version from the
    // control itself.
    rules.btnCopyClick();
    ASSERT_EQ(controls.look, TResultLook::Created);
    controls.version = "224";
    rules.edtVersionChange();
    EXPECT_EQ(controls.result, " KorboClient224.ini");
    EXPECT_EQ(controls.look, TResultLook::Pending);
}

TEST_F(RulesTest, RefreshingPicksUpWhatChangedOnDisk) {
    MakeSystem(k222);
    rules.Create();
    WriteBytes(system_ / "KorboClient230.ini", kClient222);
    rules.RefreshFileList();
    // The extra parentheses keep the comma between the names from splitting the macro's arguments.
    EXPECT_EQ(controls.files, (std::vector<std::string>{"KorboClient230.ini", "KorboClient222.ini"}));
    // Before the refresh index 0 was KorboClient222.ini; now it is the new file, so a refresh
    // selects the first entry and doesn't follow the earlier one.
    EXPECT_EQ(controls.selected, 0U);

    std::filesystem::remove(system_ / "KorboClient230.ini");
    std::filesystem::remove(system_ / "KorboClient222.ini");
    rules.RefreshFileList();
    EXPECT_TRUE(controls.files.empty());
    EXPECT_EQ(controls.enabled, kListOnly);
}

// Only the source goes, so the name is still listed and selected when Copy is clicked.
TEST_F(RulesTest, ACopyWhoseSourceVanishedFailsAndChangesNothing) {
    MakeSystem(k222);
    rules.Create();
    controls.version = "223";
    rules.edtVersionChange();
    std::filesystem::remove(system_ / "KorboClient222.ini");
    try {
        rules.btnCopyClick();
        ADD_FAILURE() << "no error";
    } catch (const platform::EFOpenError& error) {
        EXPECT_STREQ(error.what(), "Cannot open file C:\\UT\\System\\KorboClient222.ini");
    }
    EXPECT_EQ(controls.result, " KorboClient223.ini");
    EXPECT_EQ(controls.look, TResultLook::Pending);
    // The failed copy doesn't refresh, so the vanished file is still listed, and no empty or
    // partial target may be left on disk.
    EXPECT_EQ(controls.files, k222);
    EXPECT_FALSE(Exists("KorboClient223.ini"));
}

// The change is a plain function pointer, so the rows' lambdas capture nothing and are given the
// prefix.
struct ChangeRow {
    const char* name;
    // Changes the registry, or the folders, after the window was made on C:\UT\System.
    void (*change)(const TempPrefix& prefix);
};

void PrintTo(const ChangeRow& row, std::ostream* out) {
    *out << row.name;
}

class ChangedWhileOpen : public RulesTest, public ::testing::WithParamInterface<ChangeRow> {};

// The folder shown is the folder used: nothing the registry says later moves Copy or Remove elsewhere.
TEST_P(ChangedWhileOpen, CopyAndRemoveStillActOnTheFolderShown) {
    MakeSystem(k222);
    const std::filesystem::path other = prefix_.DriveC() / "Other" / "System";
    std::filesystem::create_directories(other);
    // A client file of the same name but with its own bytes, so that a command acting in the wrong
    // folder would find something to copy or remove and be noticed.
    WriteBytes(other / "KorboClient222.ini", "other 222\r\n");
    rules.Create();
    ASSERT_EQ(controls.utPath, " C:\\UT\\System");
    GetParam().change(prefix_);

    controls.version = "223";
    rules.edtVersionChange();
    rules.btnCopyClick();
    EXPECT_EQ(Read("KorboClient223.ini"), kClient223);
    EXPECT_EQ(controls.files, k223And222);

    controls.answers = {true};
    // No Select is needed: the copy refreshed the list, and its first entry, KorboClient223.ini,
    // is selected.
    rules.btnDeleteClick();
    EXPECT_EQ(controls.questions.back(),
              "C:\\UT\\System\\KorboClient223.ini\n\nRemove this Korbo Client INI File?");
    EXPECT_FALSE(Exists("KorboClient223.ini"));
    EXPECT_EQ(controls.files, k222);
    // One entry means that Copy added nothing here and Remove took nothing away; the next check
    // shows that the file wasn't rewritten either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), {}), 1) << "the other folder changed";
    EXPECT_EQ(ReadBytes(other / "KorboClient222.ini"), "other 222\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangedWhileOpen,
    ::testing::Values(
        ChangeRow{"KeyNamesAnotherFolder", [](const TempPrefix& p) { p.SetGameFolder("C:\\Other"); }},
        ChangeRow{"KeyBecameANumber",
                  [](const TempPrefix& p) {
                      // A value that makes a new search throw ERegistryException, so a command
                      // that read the registry again would fail here instead of going on.
                      p.WriteSystemReg("[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed "
                                       "Apps\\\\UnrealTournament]\n\"Folder\"=dword:00000005\n");
                  }},
        ChangeRow{"KeyRemoved", [](const TempPrefix& p) { p.WriteSystemReg(""); }},
        ChangeRow{"RegistryDeleted",
                  [](const TempPrefix& p) { std::filesystem::remove(p.Root() / "system.reg"); }},
        ChangeRow{"RegistryRenamed",
                  [](const TempPrefix& p) {
                      std::filesystem::rename(p.Root() / "system.reg", p.Root() / "system.reg.old");
                  }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RulesTest, ASystemFolderDeletedWhileOpenFailsNamingItAndWritesNothing) {
    MakeSystem(k222);
    rules.Create();
    std::filesystem::remove_all(system_);
    controls.version = "223";
    rules.edtVersionChange();
    // The inner catch checks the message, then throws again so that EXPECT_THROW still sees the
    // type.
    EXPECT_THROW(
        try { rules.btnCopyClick(); } catch (const platform::EFOpenError& error) {
            EXPECT_STREQ(error.what(), "Cannot open file C:\\UT\\System\\KorboClient222.ini");
            throw;
        },
        platform::EFOpenError);
    EXPECT_FALSE(std::filesystem::exists(system_));
    controls.answers = {true};
    // Remove on the missing folder must neither throw nor create it again. The answer is queued in
    // case it asks.
    rules.btnDeleteClick();
    EXPECT_FALSE(std::filesystem::exists(system_));
}

struct NameRow {
    const char* name;
    std::string file; // the bytes of the client file's name
};

void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

class AnyName : public RulesTest, public ::testing::WithParamInterface<NameRow> {};

// The rules keep the names the folder gave: a name is never turned into text and back.
TEST_P(AnyName, CopyReadsAndRemoveRemovesTheFileListed) {
    const std::string& file = GetParam().file;
    MakeSystem({});
    // The lines end in "\n" alone, while the copy is expected with "\r\n": copying writes lines
    // anew and changes 222 to 223 in the section's name.
    WriteBytes(system_ / file, "[KorboClient222.Odd]\nName=Odd\n");
    rules.Create();
    ASSERT_EQ(controls.files, std::vector<std::string>{file});
    controls.version = "223";
    rules.btnCopyClick();
    EXPECT_EQ(Read("KorboClient223.ini"), "[KorboClient223.Odd]\r\nName=Odd\r\n");

    // The list now holds the copy as well, so the odd name is picked explicitly rather than by its
    // place.
    controls.Select(file);
    controls.answers = {true};
    rules.btnDeleteClick();
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(controls.files, std::vector<std::string>{"KorboClient223.ini"});
}

// The longest name has 11 bytes of "KorboClient", 240 digits and 4 bytes of ".ini", 255 in all,
// the usual limit for a file name on Linux. The names with stray bytes are not valid UTF-8, so a
// conversion to text and back could change them.
INSTANTIATE_TEST_SUITE_P(Rows, AnyName,
                         ::testing::Values(NameRow{"Latin1NotUtf8", "KorboClient222\xe9.ini"},
                                           NameRow{"LoneContinuationByte", "KorboClient\x80\xff.ini"},
                                           NameRow{"Newline", "KorboClient222\nold.ini"},
                                           NameRow{"LongestName",
                                                   "KorboClient" + std::string(255 - 15, '2') + ".ini"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Two prefixes name the same C:\UnrealTournament. The window shows the newer one's; a later write to the
// other's registry (Wine rewrites it whenever anything runs there) must not move the commands to it.
TEST(TwoPrefixes, CommandsStayInThePrefixShownWhenTheOtherIsWrittenLater) {
    // Gives the names sorted, each after a space, because a directory is listed in no fixed order
    // and the result is compared as one string.
    const auto filesIn = [](const test_support::Home& h, const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(h.Root() / prefix / "drive_c/UnrealTournament/System")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) {
            text += " " + name;
        }
        return text;
    };
    std::string changes;
    const faults::Outcome outcome = test_support::LookInHome(
        [](const test_support::Home& h) {
            h.Prefix(".wine", true, test_support::kOlder);
            h.Prefix(".local/share/wineprefixes/ut", true, test_support::kNewer);
        },
        {}, false,
        [&](const test_support::Home& h) {
            FakeControls controls;
            TMainRules rules{controls};
            rules.Create();
            // Makes .wine's registry the newest only after Create has chosen ut, so rules that
            // searched again at a click would now choose .wine.
            h.Modified(".wine/system.reg", test_support::kNewer + 60);
            controls.version = "223";
            rules.btnCopyClick();
            // The copy put KorboClient223.ini first; selecting 222 makes Remove take the original.
            // The prefix acted on then holds only 223 and the other only 222, which tells them
            // apart.
            controls.Select("KorboClient222.ini");
            controls.answers = {true};
            rules.btnDeleteClick();
            // The tooltip's first line names the folder shown on this computer.
            const std::string shown = controls.utPathTip.substr(0, controls.utPathTip.find('\n'));
            // The text before the first '/' is cut off, leaving the path, whose home part is then
            // shortened to "~".
            return h.Tilde(shown.substr(shown.find('/'))) + "; ~/.wine:" + filesIn(h, ".wine") +
                   "; ut:" + filesIn(h, ".local/share/wineprefixes/ut");
        },
        changes);
    EXPECT_EQ(outcome,
              faults::Outcome::Returned("~/.local/share/wineprefixes/ut/drive_c/UnrealTournament/System; "
                                        "~/.wine: KorboClient222.ini; ut: KorboClient223.ini"));
}

} // namespace
