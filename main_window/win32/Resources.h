#pragma once

// Resource ids shared by the program's .rc and the window.
#define KORBO_ICON 1
