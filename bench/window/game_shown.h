#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// Ends the event loop once `window` has been painted with the game's files listed: when the search outlasts
// the window's wait, the window first says that it is still searching, and the player has the game only
// when the list is filled in. The start-up programs on a cold disk measure up to that moment.
class QuitOnceGameShown : public QObject {
public:
    explicit QuitOnceGameShown(QWidget* window)
        : window_(window), files_(window->findChild<QComboBox*>("cmbINIFiles")) {
        window->installEventFilter(this);
        if (files_ != nullptr) {
            files_->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == window_ || watched == files_) && event->type() == QEvent::Paint && !seen_ &&
            files_ != nullptr && files_->count() > 0) {
            seen_ = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    QComboBox* files_;
    bool seen_ = false;
};
