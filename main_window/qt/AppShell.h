#pragma once

// Creates the main window on the running QApplication, shows it and runs the event loop until the window
// closes; returns 0 then. An error while the window is being created is shown in the error box, and the
// loop is not run: the result is 1.
int RunMainWindow();
