#include "main_window/qt/Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPalette>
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
