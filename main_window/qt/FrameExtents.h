#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// The frame that the X11 window manager will draw around the top-level `window` (left, top, right, bottom in
// device pixels), asked for before the window is mapped (_NET_REQUEST_FRAME_EXTENTS). Creates the native
// window to ask, but only when a running window manager announces that request. Nothing when the platform is
// not X11, no window manager runs, it does not support the request or it does not answer within a second.
std::optional<QMargins> FrameExtentsBeforeFirstShow(QWidget& window);
