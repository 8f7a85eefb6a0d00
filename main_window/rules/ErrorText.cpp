#include "main_window/rules/ErrorText.h"

#include "main_window/rules/Texts.h"

#include <array>

namespace main_window {

namespace {

// The platform's messages, each with the place of the value it carries: they are raised in English and
// translated only here, where they are shown.
constexpr std::array kMessages = {
    /* TRANSLATORS: %s is a file's full path. */
    TrNoop("Cannot open file %s"),
    /* TRANSLATORS: %s is a file's full path. */
    TrNoop("Cannot create file %s"),
    TrNoop("Stream write error"),
    /* TRANSLATORS: %s is a file's full path. UTF-16 big-endian: a way of storing text, as Notepad names it.
     */
    TrNoop("Cannot read UTF-16 big-endian file %s"),
    /* TRANSLATORS: %s is a file's full path. UTF-16: a way of storing text; the file ends inside a letter. */
    TrNoop("Cannot read file %s: its UTF-16 text is cut short"),
    /* TRANSLATORS: '%s' is the name of a registry value, such as 'Folder'. */
    TrNoop("Invalid data type for '%s'"),
    /* TRANSLATORS: '%s' is the name of a registry value, such as 'Folder'. */
    TrNoop("Failed to get data for '%s'"),
    TrNoop("Cannot create the window"),
    TrNoop("Unexpected error"),
};

std::string Translated(std::string_view message) {
    for (const char* source : kMessages) {
        const std::string_view pattern(source);
        const std::size_t at = pattern.find("%s");
        const std::string_view head = pattern.substr(0, at);
        const std::string_view tail = at == std::string_view::npos ? "" : pattern.substr(at + 2);
        if (at == std::string_view::npos
                ? message == pattern
                : message.size() >= head.size() + tail.size() && message.substr(0, head.size()) == head &&
                      message.substr(message.size() - tail.size()) == tail) {
            const std::size_t valueSize = message.size() - head.size() - tail.size();
            return Inserted(Tr(source), message.substr(head.size(), valueSize));
        }
    }
    return std::string(message);
}

} // namespace

std::string ErrorBoxText(std::string_view message) {
    std::string text = Translated(message);
    // Compared as a byte, as the message's last 8-bit character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

} // namespace main_window
