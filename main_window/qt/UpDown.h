#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLineEdit;

// A pair of arrow buttons bound to an edit, as Windows' up-down control: each step moves the position by
// one within [minimum, maximum] and writes it into the edit as plain decimal text, which is how the edit's
// owner learns of it (through the edit's textChanged). The Up and Down keys in the edit step it too, and
// a held arrow repeats. Its enabled state is its own: it keeps working while the edit is disabled.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int position READ position WRITE setPosition)

public:
    explicit TUpDown(QWidget* parent = nullptr);

    // Binds the edit that shows the position; writes the position into it at once.
    void setAssociate(QLineEdit* edit);
    QLineEdit* associate() const { return associate_; }

    // Setting one end past the other moves the other along, as QSpinBox does.
    int minimum() const { return minimum_; }
    void setMinimum(int value);
    int maximum() const { return maximum_; }
    void setMaximum(int value);
    int position() const { return position_; }
    // Clamped to [minimum, maximum]; the associate follows.
    void setPosition(int value);

    // Moves the position by `steps`, as clicks on the up (positive) or down arrow do; it stops at the ends.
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
    Arrow pressed_ = Arrow::None;
    Arrow hovered_ = Arrow::None;
    QTimer repeat_;
};
