#include "main_window/qt/UpDown.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    // Like the Windows control it takes no focus: the keyboard reaches it through its edit.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &TUpDown::Repeat);
}

void TUpDown::setAssociate(QLineEdit* edit) {
    if (associate_) {
        associate_->removeEventFilter(this);
    }
    associate_ = edit;
    if (associate_) {
        associate_->installEventFilter(this);
        WriteAssociate();
    }
}

void TUpDown::setMinimum(int value) {
    minimum_ = value;
    maximum_ = std::max(maximum_, value);
    setPosition(position_);
}

void TUpDown::setMaximum(int value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, value);
    setPosition(position_);
}

void TUpDown::setPosition(int value) {
    const int clamped = std::clamp(value, minimum_, maximum_);
    if (clamped == position_) {
        return;
    }
    position_ = clamped;
    WriteAssociate();
}

void TUpDown::stepBy(int steps) {
    const long long next = static_cast<long long>(position_) + steps;
    setPosition(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
}

QSize TUpDown::sizeHint() const {
    return {16, 21};
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    // The event type first: the edit's own destruction passes through here too, when it is no QLineEdit any
    // more, and comparing it with associate_ would cast it to one.
    if (event->type() == QEvent::KeyPress && watched == associate_ && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRect TUpDown::ArrowRect(Arrow arrow) const {
    const int upperHeight = height() / 2;
    if (arrow == Arrow::Up) {
        return {0, 0, width(), upperHeight};
    }
    return {0, upperHeight, width(), height() - upperHeight};
}

TUpDown::Arrow TUpDown::ArrowAt(QPoint point) const {
    if (ArrowRect(Arrow::Up).contains(point)) {
        return Arrow::Up;
    }
    if (ArrowRect(Arrow::Down).contains(point)) {
        return Arrow::Down;
    }
    return Arrow::None;
}

void TUpDown::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    for (const Arrow arrow : {Arrow::Up, Arrow::Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = ArrowRect(arrow);
        button.state &= ~QStyle::State_HasFocus;
        const bool down = pressed_ == arrow && hovered_ == arrow;
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (hovered_ != arrow) {
            button.state &= ~QStyle::State_MouseOver;
        }
        painter.drawControl(QStyle::CE_PushButtonBevel, button);

        QStyleOption indicator = button;
        painter.drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown,
                              indicator);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = ArrowAt(event->position().toPoint());
    hovered_ = pressed_;
    if (pressed_ == Arrow::None) {
        return;
    }
    update();
    stepBy(pressed_ == Arrow::Up ? 1 : -1);
    // The first repeat waits longer, so that a click is one step.
    repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
}

void TUpDown::mouseMoveEvent(QMouseEvent* event) {
    const Arrow over = ArrowAt(event->position().toPoint());
    if (over != hovered_) {
        hovered_ = over;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        StopRepeat();
    }
    QWidget::mouseReleaseEvent(event);
}

void TUpDown::leaveEvent(QEvent* event) {
    hovered_ = Arrow::None;
    update();
    QWidget::leaveEvent(event);
}

void TUpDown::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        StopRepeat();
    }
    QWidget::changeEvent(event);
}

void TUpDown::Repeat() {
    // A modal box opened meanwhile takes the mouse, and with it the release that would end the repeat.
    if (QApplication::activeModalWidget() != nullptr) {
        StopRepeat();
        return;
    }
    repeat_.setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
    // Held outside its arrow the button pauses, as a held push button does.
    if (pressed_ != Arrow::None && hovered_ == pressed_) {
        stepBy(pressed_ == Arrow::Up ? 1 : -1);
    }
}

void TUpDown::StopRepeat() {
    repeat_.stop();
    pressed_ = Arrow::None;
    update();
}

void TUpDown::WriteAssociate() {
    if (associate_) {
        // Plain decimal digits: no thousands separators, whatever the locale.
        associate_->setText(QString::number(position_));
    }
}
