#include "FrameExtents.h"

// Without X11 the platform places windows itself (Windows, or a Wayland compositor).
std::optional<QMargins> FrameExtentsBeforeFirstShow(QWidget& /*window*/) {
    return std::nullopt;
}
