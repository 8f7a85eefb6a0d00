/*
 * Looks up the window's texts in an embedded catalogue and fills in their values. ChooseLanguage
 * stores one catalogue and one code page converter in a shared static, which Tr and TrN read on
 * each call, so it has to run before the first text that should appear translated. A failed lookup
 * or conversion falls back to the English source. Inserted works apart from that state, on text
 * that is already translated.
 */
#include "main_window/rules/Texts.h"

#include "main_window/rules/Catalogue.h"
#include "main_window/rules/EmbeddedCatalogues.h"

#include <optional>

namespace main_window {

namespace {

struct TChoice {
    TCatalogue catalogue;
    TSystemText toSystem = nullptr;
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

// The catalogue of the language chosen; empty (English) until one is chosen.
const TCatalogue& Chosen() {
    return Choice().catalogue;
}

// The text in the program's 8-bit code page; nothing where there is no text or the code page cannot hold it.
std::optional<std::string> ForThisSystem(std::optional<std::string_view> text) {
    // Both failures come out as nullopt, a missing translation here and a refused conversion
    // below, so Tr and TrN need a single test to fall back to English.
    if (!text) {
        return std::nullopt;
    }
    return Choice().toSystem != nullptr ? Choice().toSystem(*text) : std::string(*text);
}

} // namespace

std::string ChooseLanguage(const std::vector<std::string>& languages, TSystemText toSystem) {
    TChoice& choice = Choice();
    // Clears an earlier choice first, so that the returns without a catalogue leave English in
    // force.
    choice = TChoice{{}, toSystem};
    for (const std::string& wanted : languages) {
        const std::string language = wanted.substr(0, wanted.find('_'));
        // English ends the search even when later entries have a catalogue: {"en_GB", "de"} gives
        // English, not German.
        if (language == "en") {
            return {};
        }
        // "de_AT" is tried as "de_AT", then as "de". A name without "_" gives the same string
        // twice, which does no harm.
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
    if (const auto text = ForThisSystem(Chosen().Find(source))) {
        return *text;
    }
    return source;
}

std::string TrN(const char* singular, const char* plural, std::uint64_t n) {
    if (const auto text = ForThisSystem(Chosen().FindPlural(singular, n))) {
        return *text;
    }
    return n == 1 ? singular : plural;
}

std::string Inserted(std::string_view text, std::span<const std::string_view> values) {
    std::string result;
    auto next = values.begin();
    // Each pass starts with `text` cut to begin at the "%" found. Values go to `result` and never
    // back into `text`, so a "%" inside a value is not scanned.
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%')) {
        result.append(text.substr(0, at));
        text.remove_prefix(at);
        const std::optional<std::string_view> value = [&]() -> std::optional<std::string_view> {
            if (text.substr(0, 2) == "%%") {
                text.remove_prefix(2);
                return "%";
            }
            if (text.substr(0, 2) == "%s" && next != values.end()) {
                text.remove_prefix(2);
                return *next++;
            }
            // One digit is all a sentence of ours needs.
            if (text.size() >= 4 && text[1] >= '1' && text[1] <= '9' && text.substr(2, 2) == "$s") {
                // "%2$s" gives index 1. Numbered placeholders leave `next` alone, so they do not
                // use up values meant for "%s".
                const auto index = static_cast<std::size_t>(text[1] - '1');
                if (index < values.size()) {
                    text.remove_prefix(4);
                    return values[index];
                }
            }
            return std::nullopt;
        }();
        if (value) {
            result.append(*value);
        } else {
            // Only the "%" is copied and skipped, which guarantees progress. With two values,
            // "%3$s" stays whole: its "3$s" follows as ordinary text.
            result += '%';
            text.remove_prefix(1);
        }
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
