/*
 * Answers two questions through the Win32 ANSI calls: which language the user's interface has, as
 * a list of at most one locale name, and how a UTF-8 text reads in the system code page. The
 * second goes by way of UTF-16 and gives up rather than lose a character.
 */
#include "platform/ui_language.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

namespace {

// A failed call returns 0 and becomes "", so the caller tests for emptiness alone.
std::string LocaleInfo(LCID locale, LCTYPE type) {
    char text[16] = {};
    return GetLocaleInfoA(locale, type, text, sizeof text) > 0 ? std::string(text) : std::string();
}

} // namespace

std::vector<std::string> UserInterfaceLanguages() {
    // Windows 2000's call, where the UI language list of later versions starts; Wine derives it from LANG.
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    const std::string language = LocaleInfo(locale, LOCALE_SISO639LANGNAME);
    const std::string country = LocaleInfo(locale, LOCALE_SISO3166CTRYNAME);
    // English gives the same empty list as an unknown language. German in Germany gives "de_DE",
    // or "de" when the country is unknown.
    if (language.empty() || language == "en") {
        return {};
    }
    return {country.empty() ? language : language + "_" + country};
}

std::optional<std::string> SystemTextFromUtf8(std::string_view text) {
    const auto size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    // Must come before the conversion below: WideCharToMultiByte fails for CP_UTF8 when it is
    // handed a pointer such as &lossy.
    if (GetACP() == CP_UTF8) {
        return std::string(text);
    }
    BOOL lossy = FALSE;
    const auto wideSize = static_cast<int>(wide.size());
    std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                                    wideSize, nullptr, 0, nullptr, &lossy)),
                       '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, &lossy);
    if (lossy) {
        return std::nullopt;
    }
    return narrow;
}

} // namespace platform
