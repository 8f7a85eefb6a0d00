/*
 * Shows an exception in a modal critical box, its text settled as 8-bit characters first and
 * decoded for Qt afterwards.
 */
#include "main_window/qt/ErrorDisplay.h"

#include "main_window/rules/ErrorText.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <string>

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString& title) {
    QCoreApplication::setApplicationName(title);
}

QString ErrorBoxText(std::string_view message) {
    // The qualified name matters: unqualified, this function would call itself without end.
    const std::string text = main_window::ErrorBoxText(message);
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowException(const std::exception& error, QWidget* parent) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(error.what()), QMessageBox::Ok,
                    parent);
    // Otherwise Qt could take a message holding markup for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
