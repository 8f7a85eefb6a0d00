#include "main_window/qt/Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <memory>

namespace {

// A screen reader names a panel after the label beside it (its accessible name), so what the panel shows
// goes into the description, which it reads out as well. A panel without a name is named by its text.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        QString shown = static_cast<const TPanel*>(widget())->text();
        if (kind == QAccessible::Description) {
            // A tooltip tells more about what is shown; a screen reader user cannot hover for it.
            const QString tip = widget()->toolTip();
            return tip.isEmpty() ? shown : shown + QLatin1Char('\n') + tip;
        }
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return shown;
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* PanelAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("TPanel") || !object->isWidgetType()) {
        return nullptr;
    }
    // Qt's accessibility cache owns the interface from here on.
    return std::make_unique<PanelAccessible>(static_cast<TPanel*>(object)).release();
}

} // namespace

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(&PanelAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleFactoryInstalled);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // The caption's own leading space is the only indent, as in a Windows panel.
    setIndent(0);
    setMargin(0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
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

void TPanel::setElideMiddle(bool elide) {
    elideMiddle_ = elide;
    update();
}

bool TPanel::fits(const QString& text) const {
    return fontMetrics().horizontalAdvance(text) <= contentsRect().width();
}

QString TPanel::shownText() const {
    QString whole = text();
    if (!elideMiddle_ || fits(whole)) {
        return whole;
    }
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    // As Windows shortens a path: the last two folders stay whole where they leave room for the start,
    // which tells the drive or library.
    qsizetype cut = whole.size();
    for (int kept = 0; kept < 2; ++kept) {
        const qsizetype separator = std::max(whole.lastIndexOf(QLatin1Char('\\'), cut - 1),
                                             whole.lastIndexOf(QLatin1Char('/'), cut - 1));
        if (separator <= 0 || metrics.horizontalAdvance(whole.mid(separator)) > width * 2 / 3) {
            break;
        }
        cut = separator;
    }
    if (cut == whole.size()) {
        return metrics.elidedText(whole, Qt::ElideMiddle, width);
    }
    const QString tail = whole.mid(cut);
    return metrics.elidedText(whole.left(cut), Qt::ElideRight, width - metrics.horizontalAdvance(tail)) +
           tail;
}

void TPanel::paintEvent(QPaintEvent* event) {
    if (!elideMiddle_) {
        QLabel::paintEvent(event);
        return;
    }
    // QLabel cuts a long line at the right; the frame is QFrame's, the line our own.
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
