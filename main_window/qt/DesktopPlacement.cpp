#include "main_window/qt/DesktopPlacement.h"

#include "main_window/qt/FrameExtents.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

int CentredStart(int areaStart, int areaLength, double before, double length) {
    const double start = areaStart + (areaLength - length) / 2;
    return static_cast<int>(std::lround(std::max(start, static_cast<double>(areaStart)) + before));
}

} // namespace

QPoint CentredClientPosition(const QRect& area, const QSize& client, const QMarginsF& frame) {
    return {
        CentredStart(area.x(), area.width(), frame.left(), client.width() + frame.left() + frame.right()),
        CentredStart(area.y(), area.height(), frame.top(), client.height() + frame.top() + frame.bottom())};
}

void CentreFrameOnDesktop(QWidget& window) {
    const std::optional<QMargins> extents = FrameExtentsBeforeFirstShow(window);
    if (!extents) {
        return;
    }
    // The window manager counts device pixels; the widget's geometry is in device-independent ones.
    const double ratio = window.windowHandle()->devicePixelRatio();
    const QMarginsF frame(extents->left() / ratio, extents->top() / ratio, extents->right() / ratio,
                          extents->bottom() / ratio);
    const QPoint client = CentredClientPosition(window.screen()->availableGeometry(), window.size(), frame);
    // move() takes the frame's corner as far as Qt knows the frame; subtracting that same offset places the
    // client area exactly, and the window manager puts its frame around it.
    window.move(client - (window.geometry().topLeft() - window.pos()));
}
