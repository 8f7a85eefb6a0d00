#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
// Lets test failures print Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace test_support {

// What a modal message box showed when it opened.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;   // the button texts, mnemonics included, sorted
    QString defaultButton; // text of the default button
    QString escapeButton;  // text of the button Esc answers with
};

// Watches for modal message boxes while it lives: each one that opens is recorded and then answered by
// `answer`, as a user would (a key pressed on the box's focused widget, a button clicked). Boxes are
// answered with Esc until told otherwise, so that a box nobody expected ends instead of hanging the test.
class MessageBoxes {
public:
    MessageBoxes();
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // How the next boxes are answered.
    void AnswerWith(std::function<void(QMessageBox&)> answer) { answer_ = std::move(answer); }
    void AnswerWithKey(int key);
    void AnswerWithButton(const QString& text);

    // Runs `action` when the next box has opened and been recorded, before it is answered.
    void WhileOpen(std::function<void()> action) { whileOpen_ = std::move(action); }

    const std::vector<ShownBox>& Shown() const { return shown_; }

private:
    void Poll();

    QTimer timer_;
    QPointer<QMessageBox> answered_;
    std::function<void(QMessageBox&)> answer_;
    std::function<void()> whileOpen_;
    std::vector<ShownBox> shown_;
};

} // namespace test_support
