// The floor for the window's start-up: a plain QDialog with the same thirteen controls, the same
// geometry and captions, made from Qt's stock widgets, no form file and no file or registry work.
// Shows it and quits after its first paint.
#include "first_show.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QLabel* MakePanel(QWidget* parent, const QRect& geometry, const QString& text) {
    auto* panel = new QLabel(text, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, QPoint position, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->move(position);
    label->adjustSize();
    return label;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Korbo Client INI Copier"));
    dialog.setFixedSize(398, 169);

    // Qt owns the controls through their parents.
    auto* options = new QGroupBox(&dialog);
    options->setGeometry(5, 2, 387, 131);
    auto* copy = new QPushButton(QStringLiteral("&Copy"), &dialog);
    copy->setGeometry(243, 139, 71, 25);
    copy->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    close->setGeometry(321, 139, 71, 25);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    MakeLabel(options, {11, 18}, QStringLiteral("System Path:"));
    MakePanel(options, {109, 14, 269, 21}, QStringLiteral(" C:\\UT\\System"));
    auto* files = MakeLabel(options, {11, 46}, QStringLiteral("&File to copy:"));
    auto* list = new QComboBox(options);
    list->setGeometry(109, 42, 204, 21);
    list->addItem(QStringLiteral("KorboClient222.ini"));
    files->setBuddy(list);
    MakeLabel(options, {11, 74}, QStringLiteral("&Version to create:"));
    auto* version = new QLineEdit(QStringLiteral("222"), options);
    version->setGeometry(109, 70, 61, 21);
    version->setReadOnly(true);
    auto* upDown = new QSpinBox(options);
    upDown->setGeometry(170, 70, 16, 21);
    upDown->setRange(220, 500);
    upDown->setValue(222);
    MakeLabel(options, {11, 102}, QStringLiteral("Result:"));
    MakePanel(options, {109, 98, 269, 21}, QString());
    auto* remove = new QPushButton(QStringLiteral("&Remove"), options);
    remove->setGeometry(320, 42, 58, 21);

    new QuitAfterFirstPaint(&dialog);
    dialog.show();
    return QApplication::exec();
}
