/*
 * A 10 ms timer looks for the active modal message box, records what it shows, runs a waiting
 * one-time action and passes the box to the current answer function. A modal box runs its own
 * event loop, so the timer keeps firing while the tested code waits inside the box; the answer
 * must therefore be chosen before the box opens.
 */
#include "message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace test_support {

MessageBoxes::MessageBoxes() {
    AnswerWithKey(Qt::Key_Escape);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

void MessageBoxes::AnswerWithKey(int key) {
    answer_ = [key](QMessageBox& box) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != &box) {
            target = &box;
        }
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

void MessageBoxes::AnswerWithButton(const QString& text) {
    answer_ = [text](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        // A missing button fails the test, and reject still closes the box so that the waiting
        // code goes on.
        ADD_FAILURE() << "the box has no button " << text.toStdString();
        box.reject();
    };
}

void MessageBoxes::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // answered_ is a QPointer and turns null when its box is destroyed, so a later box at the same
    // address still counts as new.
    if (box == nullptr || box == answered_ || !box->isVisible()) {
        return;
    }
    // Answer once the box has the focus, as it has for a user.
    if (QApplication::activeWindow() != box) {
        return;
    }
    // Marked before the action and the answer run, since either may spin the event loop and enter
    // Poll again.
    answered_ = box;
    ShownBox shown;
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) {
        shown.buttons << button->text();
    }
    shown.buttons.sort();
    if (box->defaultButton() != nullptr) {
        shown.defaultButton = box->defaultButton()->text();
    }
    if (box->escapeButton() != nullptr) {
        shown.escapeButton = box->escapeButton()->text();
    }
    shown_.push_back(shown);
    if (whileOpen_) {
        // Emptied before the call, so the action can itself set one for the following box.
        auto action = std::move(whileOpen_);
        whileOpen_ = nullptr;
        action();
    }
    answer_(*box);
}

} // namespace test_support
