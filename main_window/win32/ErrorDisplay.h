#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace main_window::win32 {

// The application title: the caption of the error boxes. Until the window names it, the program's file
// name without its extension.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// Shows `error` in a modal error box (error icon, OK) captioned with the application title, over `owner`
// if given. The text follows main_window::ErrorBoxText.
void ShowException(const std::exception& error, HWND owner);

// Runs an event handler so that no exception leaves a window procedure: a failure is shown in the error
// box over `owner`, and the message loop goes on with the window usable.
template <class Handler> void Guarded(HWND owner, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error, owner);
    } catch (...) {
        ShowException(std::runtime_error("Unexpected error"), owner);
    }
}

} // namespace main_window::win32
