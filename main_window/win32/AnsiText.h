#pragma once

#include <string>
#include <string_view>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The program's 8-bit strings are in the ANSI code page, which the manifest makes UTF-8 where Windows
// supports it. Text read back from a window comes through the wide API: the A forms only estimate the
// length in multi-byte code pages, and CB_GETLBTEXT takes no buffer size at all.
namespace main_window::win32 {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

std::string WindowText(HWND window);

} // namespace main_window::win32
