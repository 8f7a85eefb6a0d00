#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The window's texts in the player's language, from the catalogues of po/ built into the program. The
// English source texts are the keys: xgettext collects every Tr and TrNoop argument, and TrN's two, into
// the template.
//
// A text a player reads as one sentence is one text, its values inserted by Inserted: "%s" where it has
// one, "%1$s", "%2$s" where it has more, so that a translation may put them in its own order. A count
// goes through TrN(singular, plural, count), whose form the translation chooses by its language's rule,
// and Inserted then puts the count in.

namespace main_window {

// Marks a text kept in a table, to be given to Tr where it is shown.
constexpr const char* TrNoop(const char* source) {
    return source;
}

// `source` in the chosen language and the program's 8-bit code page; `source` itself in English, where
// the catalogue lacks it, or where the code page cannot hold the translation. English until the program
// chooses a language with ChooseLanguage.
std::string Tr(const char* source);

// The form of a text for the count `n`: the translation's form that its Plural-Forms picks for `n`;
// in English, where the catalogue lacks it, or where its forms or its rule are damaged, `singular` for 1
// and `plural` otherwise. The count is not inserted: give it to Inserted.
std::string TrN(const char* singular, const char* plural, std::uint64_t n);

// The text with each "%<i>$s" replaced by the i-th of `values` (from 1) and each "%s" by the next one in
// order, "%%" by "%"; a placeholder without a value stays as it is. What a value holds is never replaced.
std::string Inserted(std::string_view text, std::span<const std::string_view> values);
inline std::string Inserted(std::string_view text, std::initializer_list<std::string_view> values) {
    return Inserted(text, std::span(values.begin(), values.size()));
}
inline std::string Inserted(std::string_view text, std::string_view value) {
    return Inserted(text, {value});
}

// UTF-8 text in the program's 8-bit code page; nothing where the code page lacks a character of it.
using TSystemText = std::optional<std::string> (*)(std::string_view utf8);

// Takes the first of `languages` ("de_AT", "pt_BR") with a built-in catalogue, trying each as it is and
// then without its country; English ("en", or none found) ends the search. The program's entry passes the
// system's languages and how its code page takes text (`toSystem`; none: the translations' UTF-8 as it
// stands). Returns the catalogue's language, empty for English.
std::string ChooseLanguage(const std::vector<std::string>& languages, TSystemText toSystem = nullptr);

// The languages whose catalogues are built in, as po/LINGUAS lists them.
std::vector<std::string> CatalogueLanguages();

} // namespace main_window
