#include "main_window/rules/Texts.h"

#include "main_window/rules/Catalogue.h"
#include "main_window/rules/EmbeddedCatalogues.h"
#include "platform/ui_language.h"

#include <optional>

namespace main_window {

namespace {

struct TChoice {
    bool made = false;
    TCatalogue catalogue;
};

TChoice& Choice() {
    static TChoice choice;
    return choice;
}

std::optional<std::string_view> EmbeddedCatalogue(std::string_view language) {
    for (const TEmbeddedCatalogue& embedded : kEmbeddedCatalogues) {
        if (embedded.language == language) {
            return embedded.bytes;
        }
    }
    return std::nullopt;
}

} // namespace

std::string ChooseLanguage(const std::vector<std::string>& languages) {
    TChoice& choice = Choice();
    choice = TChoice{true, {}};
    for (const std::string& wanted : languages) {
        const std::string language = wanted.substr(0, wanted.find('_'));
        if (language == "en") {
            return {};
        }
        for (const std::string& name : {wanted, language}) {
            if (const auto bytes = EmbeddedCatalogue(name)) {
                choice.catalogue = TCatalogue(*bytes);
                return name;
            }
        }
    }
    return {};
}

std::string Tr(const char* source) {
    // The empty source is the catalogue's header, no text.
    if (*source == '\0') {
        return {};
    }
    if (!Choice().made) {
        ChooseLanguage(platform::UserInterfaceLanguages());
    }
    if (const auto translation = Choice().catalogue.Find(source)) {
        if (auto text = platform::SystemTextFromUtf8(*translation)) {
            return *std::move(text);
        }
    }
    return source;
}

std::string Inserted(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string result;
    auto value = values.begin();
    // A value is never searched again, so that a folder named "%s" stays as it is.
    for (std::size_t at = text.find("%s"); at != std::string_view::npos && value != values.end();
         at = text.find("%s")) {
        result.append(text.substr(0, at)).append(*value++);
        text.remove_prefix(at + 2);
    }
    return result.append(text);
}

std::vector<std::string> CatalogueLanguages() {
    std::vector<std::string> languages;
    for (const TEmbeddedCatalogue& embedded : kEmbeddedCatalogues) {
        languages.emplace_back(embedded.language);
    }
    return languages;
}

} // namespace main_window
