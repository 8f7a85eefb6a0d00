#include "main_window/qt/MainU.h"

#include "main_window/qt/ErrorDisplay.h"
#include "main_window/qt/ReadableText.h"
#include "main_window/rules/Captions.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <exception>
#include <utility>

namespace {

// Paths and names are 8-bit strings in the system's code page, which is what Qt calls local 8-bit.
QString FromAnsi(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToAnsi(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

QString Text(const char* source) {
    return FromAnsi(main_window::Tr(source));
}

// MS Sans Serif, or where it is missing the first of these that is installed: Liberation Sans has nearly
// its widths, so no caption is clipped. Chosen here, as the toolkit would look for each missing family's
// fallbacks before it took a substitute.
QString FormFamily() {
    const QStringList installed = QFontDatabase::families();
    for (const char* family :
         {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Liberation Sans", "Arimo", "DejaVu Sans"}) {
        if (installed.contains(QLatin1String(family), Qt::CaseInsensitive)) {
            return QLatin1String(family);
        }
    }
    return {}; // the toolkit's own
}

// A single fixed frame with minimise and close, no maximise.
constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace

TfrmMain::TfrmMain(game_search::PendingGame search, QWidget* parent)
    : QDialog(parent, kFrame), search_(std::move(search)) {
    // Before the controls exist, so that each lays out its text once, in the form's font.
    ApplyFormFont();
    setupUi(this);
    ApplyTexts();
    ApplyFormLook();
    ConnectHandlers();
    // The form's edit already holds the position, so binding it reports no change; the rules show the
    // pending look for it all the same.
    udVersion->setAssociate(edtVersion);
    pnlUTPath->setElideMiddle(true);
    rules_.Create(search_);
    if (rules_.Searching()) {
        pnlUTPath->installEventFilter(this);
        // Called on the search's thread; the answer is shown on the window's.
        search_.WhenEnded(
            [this] { QMetaObject::invokeMethod(this, &TfrmMain::SearchEnded, Qt::QueuedConnection); });
    }
    FocusFirstControl();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlUTPath && event->type() == QEvent::ToolTip) {
        rules_.ShowSearching();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMain::SearchEnded() {
    pnlUTPath->removeEventFilter(this);
    try {
        rules_.SearchEnded(search_);
    } catch (const std::exception& error) {
        // As when the search fails while the window is made: the program ends after the error box.
        ShowException(error, this);
        close();
        return;
    }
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

void TfrmMain::ApplyTexts() {
    namespace captions = main_window::captions;
    lblPath->setText(Text(captions::kPath));
    lblFiles->setText(Text(captions::kFiles));
    lblVersion->setText(Text(captions::kVersion));
    lblResult->setText(Text(captions::kResult));
    btnDelete->setText(Text(captions::kRemove));
    btnCopy->setText(Text(captions::kCopy));
    btnClose->setText(Text(captions::kClose));
    pnlUTPath->setAccessibleName(Text(captions::kPathName));
    cmbINIFiles->setAccessibleName(Text(captions::kFilesName));
    edtVersion->setAccessibleName(Text(captions::kVersionName));
    udVersion->setAccessibleName(Text(captions::kVersionName));
    pnlResult->setAccessibleName(Text(captions::kResultName));
}

void TfrmMain::ApplyFormFont() {
    QFont formFont = font();
    if (const QString family = FormFamily(); !family.isEmpty()) {
        formFont.setFamily(family);
    }
    formFont.setPixelSize(11);
    setFont(formFont);
}

void TfrmMain::ApplyFormLook() {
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
    rules_.edtVersionChange();
}

void TfrmMain::btnCopyClick() {
    rules_.btnCopyClick();
}

void TfrmMain::btnDeleteClick() {
    rules_.btnDeleteClick();
}

std::string TfrmMain::Caption() const {
    return ToAnsi(windowTitle());
}

void TfrmMain::SetApplicationTitle(const std::string& title) {
    ::SetApplicationTitle(FromAnsi(title));
}

void TfrmMain::SetUTPathCaption(const std::string& caption, const std::string& tip) {
    const QString path = ReadableText(caption);
    pnlUTPath->setText(path);
    // Where the panel shows only part of the path, the tooltip gives it whole.
    pnlUTPath->setToolTip(pnlUTPath->fits(path)
                              ? ReadableText(tip, true)
                              : path.trimmed() + QLatin1Char('\n') + ReadableText(tip, true));
}

std::string TfrmMain::VersionText() const {
    return ToAnsi(edtVersion->text());
}

std::string TfrmMain::ResultCaption() const {
    return ToAnsi(pnlResult->text());
}

void TfrmMain::SetResult(const std::string& caption, main_window::TResultLook look) {
    pnlResult->setText(FromAnsi(caption));
    pnlResult->setColor(look == main_window::TResultLook::Created ? QColor(Qt::red)
                                                                  : pnlResult->buttonFace());
}

void TfrmMain::ClearFiles() {
    cmbINIFiles->clear();
}

void TfrmMain::AddFile(const std::string& name) {
    cmbINIFiles->addItem(ReadableText(name));
}

void TfrmMain::SelectFirstFile() {
    cmbINIFiles->setCurrentIndex(0);
}

int TfrmMain::SelectedIndex() const {
    return cmbINIFiles->currentIndex();
}

void TfrmMain::SetEnabled(main_window::TSwitchable control, bool enabled) {
    using main_window::TSwitchable;
    switch (control) {
    case TSwitchable::cmbINIFiles:
        cmbINIFiles->setEnabled(enabled);
        break;
    case TSwitchable::btnDelete:
        btnDelete->setEnabled(enabled);
        break;
    case TSwitchable::edtVersion:
        edtVersion->setEnabled(enabled);
        break;
    case TSwitchable::btnCopy:
        btnCopy->setEnabled(enabled);
        break;
    }
}

// The modal question box: only Yes is consent; No, Esc and closing the box decline.
bool TfrmMain::Confirm(const std::string& message) {
    QMessageBox box(QMessageBox::Question, Text(main_window::captions::kConfirm), ReadableText(message, true),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(Text(main_window::captions::kYes));
    box.button(QMessageBox::No)->setText(Text(main_window::captions::kNo));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
