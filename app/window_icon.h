#pragma once

#include <QIcon>

// The program's icon, from the PNGs in the program's resources. Its pixels are read when a size is first
// asked for: X11 asks for every size when the window is made, Wayland and the offscreen platform never do,
// so there the start does not decode six images that nothing shows.
QIcon WindowIcon();
