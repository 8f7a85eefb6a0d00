/*
 * Reports an exception in a modal critical box whose caption is read from the application's name
 * at that moment, so a title set earlier shows on later boxes.
 */
#include "ErrorDisplay.h"

#include <QCoreApplication>
#include <QMessageBox>

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString& title) {
    QCoreApplication::setApplicationName(title);
}

QString ErrorBoxText(std::string_view message) {
    QString text = QString::fromLocal8Bit(message.data(), static_cast<qsizetype>(message.size()));
    // Compared as a byte, as the message's last 8-bit character.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        // "failed" gains a full stop, while "failed." and "failed!" stay as they are, since '!'
        // sorts below '.'.
        text += QLatin1Char('.');
    }
    return text;
}

void ShowException(const std::exception& error, QWidget* parent) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(error.what()), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
