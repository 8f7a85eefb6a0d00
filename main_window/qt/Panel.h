#pragma once

#include <QColor>
#include <QLabel>

// A panel that shows one line of text: a sunken one-pixel frame, the text left-justified and vertically
// centred, the background filled with its own colour (the button face unless set). It takes no focus and
// cannot be edited.
class TPanel : public QLabel {
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& color);

    // The system's button-face colour, the colour panels and dialogs are drawn on.
    QColor buttonFace() const;

    // A path too long for the panel loses its middle, so that its start and last folders show; text() keeps
    // it whole.
    void setElideMiddle(bool elide);
    // Whether `text` fits the panel as it is.
    bool fits(const QString& text) const;
    // What the panel draws.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool elideMiddle_ = false;
};
