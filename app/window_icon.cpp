#include "app/window_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <array>
#include <memory>

namespace {

constexpr std::array kSizes{16, 32, 48, 64, 128, 256};

// Answers what the icon holds from the sizes alone; anything that needs pixels is passed to the icon that
// the PNGs make, read at the first such question.
class DeferredIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    // In device pixels, as QIcon asks; 1.0 keeps the icon that answers from scaling them again.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // The files are the normal, off images, as QIcon::addFile would have held them.
        if (mode != QIcon::Normal || state != QIcon::Off) {
            return Loaded().availableSizes(mode, state);
        }
        QList<QSize> sizes;
        for (const int size : kSizes) {
            sizes.append(QSize(size, size));
        }
        return sizes;
    }

    bool isNull() override { return false; }

    QString key() const override { return QStringLiteral("korbo-deferred"); }

    QIconEngine* clone() const override {
        // QIcon owns what this returns.
        return std::make_unique<DeferredIconEngine>(*this).release();
    }

private:
    const QIcon& Loaded() {
        if (loaded_.isNull()) {
            for (const int size : kSizes) {
                loaded_.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
            }
        }
        return loaded_;
    }

    QIcon loaded_;
};

} // namespace

QIcon WindowIcon() {
    // QIcon owns the engine.
    return QIcon(std::make_unique<DeferredIconEngine>().release());
}
