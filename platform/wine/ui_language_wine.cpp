#include "platform/ui_language.h"

#include <cstdlib>

namespace platform {

std::vector<std::string> UserInterfaceLanguages() {
    return LanguagesFromVariables(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                  std::getenv("LANG"));
}

// Qt 6 takes local 8-bit text as UTF-8 on every Unix.
std::optional<std::string> SystemTextFromUtf8(std::string_view text) {
    return std::string(text);
}

} // namespace platform
