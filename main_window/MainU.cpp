#include "MainU.h"

#include "ErrorDisplay.h"
#include "client_files/catalogue.h"
#include "client_files/system_folder.h"
#include "client_files/versioned_copy.h"
#include "platform/files.h"

#include <QFont>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Paths and names are 8-bit strings in the system's code page, which is what Qt calls local 8-bit.
QString FromAnsi(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToAnsi(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// The modal question box: only Yes is consent; No, Esc and closing the box decline.
bool Confirm(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), message,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// A single fixed frame with minimise and close, no maximise.
constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QDialog(parent, kFrame) {
    setupUi(this);
    ApplyFormLook();
    ConnectHandlers();
    udVersion->setAssociate(edtVersion);
    // The form's edit already holds the position, so binding it reports no change; the result panel
    // follows the version from the start all the same.
    edtVersionChange();

    SetApplicationTitle(windowTitle());
    std::string path = client_files::GetSystemPath();
    if (path.empty()) {
        path = "Cannot read UT path from Registry!";
    }
    pnlUTPath->setText(FromAnsi(" " + path));
    RefreshFileList();
    FocusFirstControl();
}

void TfrmMain::FocusFirstControl() {
    // The focus starts on the first control of the tab order that can take it. Qt's focus ring holds
    // that order, but would start it at the first button created.
    QWidget* control = cmbINIFiles;
    while (!control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus)) {
        control = control->nextInFocusChain();
        if (control == cmbINIFiles) {
            return;
        }
    }
    control->setFocus();
}

void TfrmMain::ApplyFormLook() {
    // Where MS Sans Serif is missing, the first of these that is installed stands in; Liberation Sans
    // has nearly its widths, so no caption is clipped.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);

    // Unmoved, QDialog centres the window on its screen when it is shown.
    setFixedSize(398, 169);

    // A label draws its accelerator only when it has a buddy; being its own buddy, which takes no focus,
    // it shows the underlined V and moves the focus nowhere.
    lblVersion->setBuddy(lblVersion);
    // Labels take the size of their text, growing to the right.
    for (QLabel* label : {lblPath, lblFiles, lblVersion, lblResult}) {
        label->adjustSize();
    }
}

void TfrmMain::ConnectHandlers() {
    connect(btnClose, &QPushButton::clicked, this, Guarded(this, &TfrmMain::btnCloseClick));
    connect(btnCopy, &QPushButton::clicked, this, Guarded(this, &TfrmMain::btnCopyClick));
    connect(btnDelete, &QPushButton::clicked, this, Guarded(this, &TfrmMain::btnDeleteClick));
    connect(edtVersion, &QLineEdit::textChanged, this, Guarded(this, &TfrmMain::edtVersionChange));
}

void TfrmMain::btnCloseClick() {
    close();
}

void TfrmMain::edtVersionChange() {
    // The blank is added to the decoded text: GCC 12 takes " " + std::string&& for an overlapping copy
    // (-Wrestrict, in the release build).
    pnlResult->setText(QLatin1Char(' ') + FromAnsi(GetTargetFileName()));
    pnlResult->setColor(pnlResult->buttonFace());
}

void TfrmMain::btnCopyClick() {
    const std::string name = ToAnsi(cmbINIFiles->currentText());
    const std::string source = client_files::ClientFilePath(client_files::GetSystemPath(), name);
    const std::string target =
        client_files::ClientFilePath(client_files::GetSystemPath(), GetTargetFileName());
    bool proceed = true;
    if (platform::FileExists(target)) {
        proceed = Confirm(this, FromAnsi(GetTargetFileName() + " already exists.\n\nOverwrite this file?"));
    }
    if (proceed && CopyClientFile(source, target, ToAnsi(edtVersion->text()))) {
        pnlResult->setText(pnlResult->text() + QStringLiteral(" created"));
        pnlResult->setColor(Qt::red);
        RefreshFileList();
    }
}

void TfrmMain::btnDeleteClick() {
    const std::string name = ToAnsi(cmbINIFiles->currentText());
    const std::string path = client_files::ClientFilePath(client_files::GetSystemPath(), name);
    if (Confirm(this, FromAnsi(path + "\n\nRemove this Korbo Client INI File?")) &&
        client_files::RemoveClientFile(path)) {
        RefreshFileList();
    }
}

void TfrmMain::RefreshFileList() {
    try {
        const std::string path = client_files::GetSystemPath();
        if (!path.empty()) {
            const std::vector<std::string> names = client_files::ListClientFiles(path);
            cmbINIFiles->clear();
            for (const std::string& name : names) {
                cmbINIFiles->addItem(FromAnsi(name));
            }
            if (!names.empty()) {
                cmbINIFiles->setCurrentIndex(0);
            }
        }
    } catch (...) {
        // The controls must match the list also when the rescan failed half-way.
        UpdateControlStates();
        throw;
    }
    UpdateControlStates();
}

void TfrmMain::UpdateControlStates() {
    cmbINIFiles->setEnabled(!client_files::GetSystemPath().empty());
    const bool selected = cmbINIFiles->currentIndex() >= 0;
    btnDelete->setEnabled(selected);
    edtVersion->setEnabled(selected);
    btnCopy->setEnabled(selected);
}

std::string TfrmMain::GetTargetFileName() const {
    return client_files::GetTargetFileName(ToAnsi(edtVersion->text()));
}

bool TfrmMain::CopyClientFile(const std::string& source, const std::string& target,
                              const std::string& version) {
    return client_files::CopyClientFile(source, target, version);
}
