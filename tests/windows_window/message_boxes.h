#pragma once

#include <deque>
#include <string>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace win32_window_test {

// How a test answers the next message box: a click on a button, Enter or Esc, or the box's close command.
enum class TAnswer { Yes, No, Ok, Enter, Esc, Close };

// A message box as it was shown, read from the real box.
struct TShownBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons; // captions, in the box's order
    HICON icon = nullptr;
    bool closeEnabled = false; // the close button and the system menu's Close
    HWND owner = nullptr;
    HWND window = nullptr;
    bool ignoredTheAnswer = false; // still open 5 s after the answer: closed by force
};

// Records every message box this thread shows and answers it as the test planned, through the box itself
// (a posted click, key or close command, which the box's own modal loop handles). Unplanned boxes are
// answered No, or OK when they have no No. A box that ignores its answer is ended after 5 s and marked,
// so that a test fails rather than hangs.
class TMessageBoxes {
public:
    TMessageBoxes();
    ~TMessageBoxes();
    TMessageBoxes(const TMessageBoxes&) = delete;
    TMessageBoxes& operator=(const TMessageBoxes&) = delete;

    void Answer(TAnswer answer) { answers_.push_back(answer); }
    const std::vector<TShownBox>& Shown() const { return shown_; }

private:
    static LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnIgnored(HWND box, UINT message, UINT_PTR timer, DWORD time);
    void Record(HWND box);

    HHOOK hook_;
    std::deque<TAnswer> answers_;
    std::vector<TShownBox> shown_;
};

// The message box's text and buttons, as the tests read them from any box window (also another process's).
TShownBox ReadBox(HWND box);

} // namespace win32_window_test
