#pragma once

#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace main_window::win32 {

// The modal "Confirm" question over `owner`: the system's message box with the question icon and "&Yes"
// and "&No", Yes the default. True only for Yes: unlike a plain Yes/No box, Esc and the box's close
// button (enabled here) answer No.
bool ConfirmBox(HWND owner, const std::string& message);

} // namespace main_window::win32
