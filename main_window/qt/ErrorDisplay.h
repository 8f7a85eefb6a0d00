#pragma once

#include <QString>
#include <exception>
#include <string_view>

class QWidget;

// The application title: the caption of the error boxes. It is the application's name, never its display
// name, which Qt would append to every window caption.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// main_window::ErrorBoxText as a QString.
QString ErrorBoxText(std::string_view message);

// Shows `error` in a modal error box captioned with the application title, over `parent` if given.
void ShowException(const std::exception& error, QWidget* parent = nullptr);

// Wraps an event handler for connecting it to a signal: Qt cannot carry an exception through its event
// loop, so every handler is called through here, and a failure is shown in the error box, after which
// the loop goes on with the window usable.
template <class Window> auto Guarded(Window* window, void (Window::*handler)()) {
    return [window, handler] {
        try {
            (window->*handler)();
        } catch (const std::exception& error) {
            ShowException(error, window);
        }
    };
}
