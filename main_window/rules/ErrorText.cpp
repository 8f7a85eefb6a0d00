#include "main_window/rules/ErrorText.h"

#include "main_window/rules/Texts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace main_window {

namespace {

// The platform's messages, each with the place of the value it carries: they are raised in English and
// translated only here, where they are shown.
constexpr std::array kMessages = {
    /* TRANSLATORS: %s is a file's full path. */
    TrNoop("Cannot open file %s"),
    // Before the message it begins with.
    /* TRANSLATORS: %1$s is the full path of a file that could not be replaced; %2$s is the full path of a
       file beside it that holds what should have been written. */
    TrNoop("Cannot create file %1$s; its new content is in %2$s"),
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

// Where `pattern` has a value: "%s" or "%<i>$s", at `at` or after it.
std::pair<std::size_t, std::size_t> NextPlaceholder(std::string_view pattern, std::size_t at) {
    for (at = pattern.find('%', at); at != std::string_view::npos; at = pattern.find('%', at + 1)) {
        if (pattern.substr(at, 2) == "%s") {
            return {at, 2};
        }
        if (pattern.size() >= at + 4 && pattern[at + 1] >= '1' && pattern[at + 1] <= '9' &&
            pattern.substr(at + 2, 2) == "$s") {
            return {at, 4};
        }
    }
    return {std::string_view::npos, 0};
}

// The values `message` carries where `pattern` has them, in order; nullopt when it is another message.
std::optional<std::vector<std::string_view>> ValuesIn(std::string_view message, std::string_view pattern) {
    std::vector<std::string_view> values;
    auto [at, length] = NextPlaceholder(pattern, 0);
    if (message.substr(0, std::min(at, pattern.size())) != pattern.substr(0, at)) {
        return std::nullopt;
    }
    message.remove_prefix(std::min(at, pattern.size()));
    while (at != std::string_view::npos) {
        const std::size_t textStart = at + length;
        std::tie(at, length) = NextPlaceholder(pattern, textStart);
        const std::string_view text = pattern.substr(textStart, at - textStart);
        // The last text ends the message; one between values is its first occurrence.
        const std::size_t found =
            at == std::string_view::npos
                ? (message.size() >= text.size() && message.substr(message.size() - text.size()) == text
                       ? message.size() - text.size()
                       : std::string_view::npos)
                : message.find(text);
        if (found == std::string_view::npos) {
            return std::nullopt;
        }
        values.push_back(message.substr(0, found));
        message.remove_prefix(found + text.size());
    }
    if (!message.empty()) {
        return std::nullopt;
    }
    return values;
}

std::string Translated(std::string_view message) {
    for (const char* source : kMessages) {
        if (const auto values = ValuesIn(message, source)) {
            return Inserted(Tr(source), *values);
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
