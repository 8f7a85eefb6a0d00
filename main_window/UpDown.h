#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLineEdit;

// A pair of arrow buttons bound to an edit, as Windows' up-down control: each step moves the position
// within [minimum, maximum] and writes it into the edit as plain decimal text, which is how the edit's
// owner learns of it (through the edit's textChanged). The Up and Down keys in the edit step it too, and
// a held arrow repeats. Its enabled state is its own: it keeps working while the edit is disabled.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap)

public:
    explicit TUpDown(QWidget* parent = nullptr);

    // Binds the edit that shows the position; writes the position into it at once.
    void setAssociate(QLineEdit* edit);
    QLineEdit* associate() const { return associate_; }

    int minimum() const { return minimum_; }
    void setMinimum(int value);
    int maximum() const { return maximum_; }
    void setMaximum(int value);
    int position() const { return position_; }
    // Clamped to [minimum, maximum]; the associate follows.
    void setPosition(int value);
    int increment() const { return increment_; }
    void setIncrement(int value) { increment_ = value; }
    // Whether stepping past one end continues at the other; without it the position stops at the end.
    bool wrap() const { return wrap_; }
    void setWrap(bool value) { wrap_ = value; }

    // Moves the position by `steps` increments, as clicks on the up (positive) or down arrow do.
    void stepBy(int steps);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Arrow { None, Up, Down };

    Arrow ArrowAt(QPoint point) const;
    QRect ArrowRect(Arrow arrow) const;
    void Repeat();
    void StopRepeat();
    void WriteAssociate();

    QPointer<QLineEdit> associate_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int increment_ = 1;
    bool wrap_ = false;
    Arrow pressed_ = Arrow::None;
    Arrow hovered_ = Arrow::None;
    QTimer repeat_;
};
