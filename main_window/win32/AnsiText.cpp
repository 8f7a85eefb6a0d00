/*
 * Converts between the ANSI code page and UTF-16, and reads a window's text through the wide API
 * before narrowing it.
 */
#include "main_window/win32/AnsiText.h"

namespace main_window::win32 {

std::wstring Widen(std::string_view text) {
    const auto size = static_cast<int>(text.size());
    // The first call, with no buffer, only returns the length needed. As the size is passed
    // explicitly, no terminator is counted, and empty text gives an empty string.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrow(std::wstring_view text) {
    const auto size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(
                           WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                       '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                        nullptr);
    return narrow;
}

std::string WindowText(HWND window) {
    // One more for the terminator that GetWindowTextW writes; the resize below drops it, along
    // with any excess, since the length reported beforehand may be too large.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return Narrow(text);
}

} // namespace main_window::win32
