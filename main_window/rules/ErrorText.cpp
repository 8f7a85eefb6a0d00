#include "main_window/rules/ErrorText.h"

namespace main_window {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as a byte, as the message's last 8-bit character.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

} // namespace main_window
