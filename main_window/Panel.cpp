/*
 * A label dressed as a sunken panel, whose background colour is kept only in its palette's Window
 * role, where setColor() writes it and color() reads it back.
 */
#include "Panel.h"

#include <QPalette>

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // The caption's own leading space is the only indent, as in a Windows panel.
    setIndent(0);
    setMargin(0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    // Without this the label would not fill its background, and a colour set later would not show.
    setAutoFillBackground(true);
    setColor(buttonFace());
}

QColor TPanel::color() const {
    return palette().color(QPalette::Window);
}

void TPanel::setColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
}

QColor TPanel::buttonFace() const {
    return palette().color(QPalette::Button);
}
