/*
 * Turns the values of the locale variables, passed in by the caller, into a list of language
 * names, the most wanted first.
 */
#include "platform/ui_language.h"

namespace platform {

namespace {

// "de_AT.UTF-8@euro" names the language "de_AT".
std::string WithoutEncoding(std::string_view name) {
    // Without a "." or "@" the search gives npos, and substr then keeps the whole name.
    return std::string(name.substr(0, name.find_first_of(".@")));
}

bool IsC(std::string_view locale) {
    return locale.empty() || locale == "POSIX" || locale == "C" || locale.substr(0, 2) == "C.";
}

} // namespace

std::vector<std::string> LanguagesFromVariables(const char* language, const char* lcAll,
                                                const char* lcMessages, const char* lang) {
    std::string_view locale;
    // The first value that is set and not empty decides; an empty one counts as unset.
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // As gettext does: LANGUAGE is ignored when the messages' locale is C.
    if (IsC(locale)) {
        return {};
    }
    std::vector<std::string> languages;
    std::string_view list = language != nullptr ? language : "";
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string item = WithoutEncoding(list.substr(0, end));
        if (!item.empty()) {
            languages.push_back(item);
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    // The locale's own language comes last, as the fallback: "de:en_US.UTF-8" with the locale
    // "fr_FR.UTF-8" gives de, en_US, fr_FR.
    languages.push_back(WithoutEncoding(locale));
    return languages;
}

} // namespace platform
