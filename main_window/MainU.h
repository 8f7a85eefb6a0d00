#pragma once

#include "ui_MainU.h"

#include <QDialog>
#include <string>

// The utility's one window. It publishes its thirteen controls under their form names and keeps no state
// besides them: every operation asks the registry for the System folder afresh.
class TfrmMain : public QDialog, public Ui::frmMain {
    Q_OBJECT

public:
    // Loads the form and runs the creation steps: sets the application title, shows the System folder (or
    // why it is missing) and fills the list. A registry failure escapes, for the caller to show.
    explicit TfrmMain(QWidget* parent = nullptr);

public slots:
    void btnCloseClick();
    void edtVersionChange();
    void btnCopyClick();
    void btnDeleteClick();

private:
    void RefreshFileList();
    void UpdateControlStates();
    std::string GetTargetFileName() const;
    bool CopyClientFile(const std::string& source, const std::string& target, const std::string& version);

    void ApplyFormLook();
    void ConnectHandlers();
    void FocusFirstControl();
};
