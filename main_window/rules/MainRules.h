#pragma once

#include "game_search/game_search.h"
#include "game_search/pending_game.h"

#include <cstddef>
#include <string>
#include <vector>

// The window's rules, written once for every window toolkit: the creation steps, the file list, which
// controls are enabled, the result display, and Copy and Remove with their questions. A window keeps
// only its controls, their look and their wiring, and lends the controls to the rules through
// TMainControls. Nothing here knows a toolkit; texts are 8-bit strings in the system's code page.

namespace main_window {

// The controls that the rules enable and disable.
enum class TSwitchable { cmbINIFiles, btnDelete, edtVersion, btnCopy };

// The result panel's looks: a target name pending, on the button face; or created, on red.
enum class TResultLook { Pending, Created };

// What the rules need of a window's controls.
class TMainControls {
public:
    TMainControls() = default;
    TMainControls(const TMainControls&) = delete;
    TMainControls& operator=(const TMainControls&) = delete;
    virtual ~TMainControls() = default;

    // The window's caption; the rules make it the application title, the caption of the error boxes.
    virtual std::string Caption() const = 0;
    virtual void SetApplicationTitle(const std::string& title) = 0;

    // The System Path panel: its caption, and a tooltip that says where the folder was found.
    virtual void SetUTPathCaption(const std::string& caption, const std::string& tip) = 0;

    // The text of edtVersion.
    virtual std::string VersionText() const = 0;

    virtual std::string ResultCaption() const = 0;
    virtual void SetResult(const std::string& caption, TResultLook look) = 0;

    // cmbINIFiles shows the names; the rules keep them, so that a command acts on the file an entry stands
    // for whatever its bytes. Emptied leaves no entry selected; SelectFirstFile is only asked of a list with
    // entries. SelectedIndex is -1 when none is selected.
    virtual void ClearFiles() = 0;
    virtual void AddFile(const std::string& name) = 0;
    virtual void SelectFirstFile() = 0;
    virtual int SelectedIndex() const = 0;

    virtual void SetEnabled(TSwitchable control, bool enabled) = 0;

    // The modal "Confirm" question with Yes and No; true only for Yes (No, Esc and closing decline).
    virtual bool Confirm(const std::string& message) = 0;
};

// The behaviour of the main window over its controls. The game is searched for once, for creation, and every
// command acts on the folder found then, through the same Wine prefix, for the whole run. Failures of the
// file work and the registry escape as the platform's exceptions, for the window to show.
class TMainRules {
public:
    explicit TMainRules(TMainControls& controls) : controls_(controls) {}

    // Runs once the controls exist: the result display follows the version from the start, the
    // application title is the caption, the path panel shows the System folder or why it is missing,
    // and the list is filled. `search` is the run's one search, started before the window; its answer is
    // waited for a second at most. A search that goes on (a slow disk) leaves the path panel saying so and
    // every command but Close disabled, until the window calls SearchEnded.
    void Create(game_search::PendingGame& search);
    // The same with a search started here, waited for however long it takes.
    void Create();
    // Once `search` has ended after Create left it searching: shows its answer and fills the list. Throws
    // what the search threw.
    void SearchEnded(game_search::PendingGame& search);
    bool Searching() const { return searching_ != nullptr; }
    // While the search goes on, the path panel again, its tooltip naming what the search reads now: the
    // window asks just before the tooltip shows.
    void ShowSearching();

    void edtVersionChange();
    void btnCopyClick();
    void btnDeleteClick();

    // Refills the list from the System folder; the control states are updated also when that fails.
    void RefreshFileList();
    void UpdateControlStates();
    std::string GetTargetFileName() const;

    // The System folder the window shows and every command acts on: the one search's answer, never looked for
    // again; "" before Create and when no place holds the game.
    const std::string& GetSystemPath() const { return game_.systemPath; }

private:
    void ShowGame();
    bool FileSelected() const;
    std::string SelectedFile() const;

    TMainControls& controls_;
    game_search::PendingGame* searching_ = nullptr; // the search that Create left going, until it ends
    game_search::GameFolder game_;
    std::vector<std::string> names_; // the entries of cmbINIFiles, as the folder names them
};

} // namespace main_window
