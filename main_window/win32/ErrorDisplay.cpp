/*
 * Shows exceptions in an error box under the application's title. The title is one shared string
 * that starts as the executable's name and holds until SetApplicationTitle replaces it.
 */
#include "main_window/win32/ErrorDisplay.h"

#include "main_window/rules/ErrorText.h"
#include "main_window/win32/AnsiText.h"

#include <array>

namespace main_window::win32 {

namespace {

std::string ProgramName() {
    // Wide: in UTF-8 a path within MAX_PATH letters can take more than MAX_PATH bytes.
    std::array<wchar_t, MAX_PATH> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::string name = Narrow({path.data(), length});
    // Without a separator, npos + 1 is 0 and nothing is erased. "C:\Games\my.tool.exe" becomes
    // "my.tool.exe", then "my.tool", as only the last dot counts.
    name.erase(0, name.find_last_of("\\/") + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

std::string& Title() {
    static std::string title = ProgramName();
    return title;
}

} // namespace

std::string ApplicationTitle() {
    return Title();
}

void SetApplicationTitle(const std::string& title) {
    Title() = title;
}

void ShowException(const std::exception& error, HWND owner) {
    const std::string text = ErrorBoxText(error.what());
    MessageBoxA(owner, text.c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONERROR);
}

} // namespace main_window::win32
