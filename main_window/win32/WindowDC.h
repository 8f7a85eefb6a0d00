#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace main_window::win32 {

// A window's device context (the screen's for no window), with a font selected into it if given; the
// font is deselected and the context released on every path.
class TWindowDC {
public:
    explicit TWindowDC(HWND window, HFONT font = nullptr)
        : window_(window), dc_(GetDC(window)),
          previous_(font != nullptr ? SelectObject(dc_, font) : nullptr) {}
    ~TWindowDC() {
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
        ReleaseDC(window_, dc_);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace main_window::win32
