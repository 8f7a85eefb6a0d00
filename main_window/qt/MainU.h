#pragma once

#include "main_window/rules/MainRules.h"
#include "ui_MainU.h"

#include <QDialog>
#include <string>

// The utility's one window. It publishes its thirteen controls under their form names and keeps no state
// besides them; what it does lives in the toolkit-free rules, to which it lends its controls.
class TfrmMain : public QDialog, public Ui::frmMain, private main_window::TMainControls {
    Q_OBJECT

public:
    // Loads the form and runs the creation steps: sets the application title, shows the System folder that
    // `search` found (or why it is missing) and fills the list. A registry failure escapes, for the caller to
    // show. A search that goes on past its wait is kept, and its answer shown when it ends.
    explicit TfrmMain(game_search::PendingGame search, QWidget* parent = nullptr);
    // The same with a search started here.
    explicit TfrmMain(QWidget* parent = nullptr) : TfrmMain(game_search::PendingGame{}, parent) {}

    // Whether the search is still reading somewhere.
    bool Searching() const { return !search_.Ended(); }

public slots:
    void btnCloseClick();
    void edtVersionChange();
    void btnCopyClick();
    void btnDeleteClick();

protected:
    // While the search goes on, the path panel's tooltip names what it reads at the moment the tip shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SearchEnded();
    void ApplyTexts();
    void ApplyFormFont();
    void ApplyFormLook();
    void ConnectHandlers();
    void FocusFirstControl();

    // The controls as the rules see them.
    std::string Caption() const override;
    void SetApplicationTitle(const std::string& title) override;
    void SetUTPathCaption(const std::string& caption, const std::string& tip) override;
    std::string VersionText() const override;
    std::string ResultCaption() const override;
    void SetResult(const std::string& caption, main_window::TResultLook look) override;
    void ClearFiles() override;
    void AddFile(const std::string& name) override;
    void SelectFirstFile() override;
    int SelectedIndex() const override;
    void SetEnabled(main_window::TSwitchable control, bool enabled) override;
    bool Confirm(const std::string& message) override;

    game_search::PendingGame search_;
    main_window::TMainRules rules_{*this};
};
