#pragma once

#include <QMarginsF>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the client area of the given size goes so that its frame, the client grown by `frame`, is centred in
// `area`, to the nearest pixel. A frame larger than the area keeps its top-left corner, and so its title bar,
// inside the area.
QPoint CentredClientPosition(const QRect& area, const QSize& client, const QMarginsF& frame);

// To be called before the window is first shown. Under an X11 window manager that tells beforehand which
// frame it will draw, moves the window so that this frame, title bar included, is centred on the free area of
// its screen. Elsewhere (no window manager, another platform, no answer in time) it leaves the window alone,
// and QDialog centres the client area itself when it is shown.
void CentreFrameOnDesktop(QWidget& window);
