#pragma once

#include <string>
#include <string_view>

namespace main_window {

// The text an error box shows for `message`: a full stop is appended when the last character sorts
// after "." as a byte (so "Cannot open file C:\x.ini" gains one, "Invalid data type for 'Folder'" and
// "...!" do not). The platform's messages are shown in the player's language. 8-bit in, 8-bit out.
std::string ErrorBoxText(std::string_view message);

} // namespace main_window
