#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The languages the user's interface is set to, most wanted first, as locale names ("de_AT", "pt_BR",
// "ru"); empty for English, also for the C and POSIX locales. On Linux gettext's order: LANGUAGE's list,
// unless LC_ALL, LC_MESSAGES or LANG (the first one set) names the C locale, then that locale; encoding and
// modifier removed. On Windows the user's UI language.
std::vector<std::string> UserInterfaceLanguages();

// The same from the given variables' values (null for unset), for the Linux rules alone.
std::vector<std::string> LanguagesFromVariables(const char* language, const char* lcAll,
                                                const char* lcMessages, const char* lang);

// UTF-8 text in the program's 8-bit code page (on Linux UTF-8 itself); nothing when the code page lacks a
// character of it.
std::optional<std::string> SystemTextFromUtf8(std::string_view text);

} // namespace platform
