// The window's texts in each language: which language the system's settings choose, the catalogues built
// in (one for each line of po/LINGUAS, each holding every text of the template, with its inserted values and
// its access keys), and damaged catalogue bytes.
#include "main_window/rules/Captions.h"
#include "main_window/rules/Catalogue.h"
#include "main_window/rules/EmbeddedCatalogues.h"
#include "main_window/rules/ErrorText.h"
#include "main_window/rules/Texts.h"
#include "platform/ui_language.h"
#include "po_template.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>

namespace {

namespace captions = main_window::captions;
using main_window::ChooseLanguage;
using main_window::Tr;

// The language chosen for a test is English again afterwards.
class TextsTest : public testing::Test {
protected:
    // Tr takes no language, so a choice outlives the test that made it; without this reset, a
    // later test in the same process would start in that language.
    void TearDown() override { ChooseLanguage({}); }
};

// A null field stands for a variable that is not set, an empty string for one set to nothing. The
// expected languages stand in order of preference.
struct VariablesRow {
    const char* name;
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::vector<std::string> expected;
};

void PrintTo(const VariablesRow& row, std::ostream* out) {
    *out << row.name;
}

class LanguagesFromVariablesTest : public testing::TestWithParam<VariablesRow> {};

TEST_P(LanguagesFromVariablesTest, ListsTheLanguagesAsGettextDoes) {
    const VariablesRow& row = GetParam();
    EXPECT_EQ(platform::LanguagesFromVariables(row.language, row.lcAll, row.lcMessages, row.lang),
              row.expected);
}

// The locale is the first non-empty value of LC_ALL, LC_MESSAGES and LANG, cut at its dot. The
// items of LANGUAGE go before it: "pt_BR:de" with nl_NL.UTF-8 gives pt_BR, de, nl_NL. If the
// locale is C, POSIX, C.UTF-8 or missing, the list is empty even with LANGUAGE set, which is why
// the last four rows expect nothing for "de".
const VariablesRow kVariableRows[] = {
    {"NothingSet", nullptr, nullptr, nullptr, nullptr, {}},
    {"LangAlone", nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE"}},
    {"ModifierDropped", nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", {"de_AT"}},
    {"LcAllBeforeLcMessagesAndLang", nullptr, "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8", {"fr_FR"}},
    {"LcMessagesBeforeLang", nullptr, nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", {"ru_RU"}},
    {"EmptyVariablesPassedOver", "", "", "", "pl_PL.UTF-8", {"pl_PL"}},
    {"LanguageListFirst", "pt_BR:de", nullptr, nullptr, "nl_NL.UTF-8", {"pt_BR", "de", "nl_NL"}},
    {"EmptyLanguageItemsSkipped", ":el::", nullptr, nullptr, "ca_ES.UTF-8", {"el", "ca_ES"}},
    {"CLocaleIgnoresLanguage", "de", "C", nullptr, "ru_RU.UTF-8", {}},
    {"PosixLocaleIgnoresLanguage", "de", nullptr, nullptr, "POSIX", {}},
    {"CUtf8IsEnglish", "de", nullptr, nullptr, "C.UTF-8", {}},
    {"LanguageWithoutLocaleIsEnglish", "de", nullptr, nullptr, nullptr, {}},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, LanguagesFromVariablesTest, testing::ValuesIn(kVariableRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct ChoiceRow {
    const char* name;
    std::vector<std::string> wanted;
    // The code of the catalogue taken, or empty for English, which has none.
    std::string chosen;
    std::string copy; // what "&Copy" reads in the chosen language
};

void PrintTo(const ChoiceRow& row, std::ostream* out) {
    *out << row.name;
}

class ChooseLanguageTest : public TextsTest, public testing::WithParamInterface<ChoiceRow> {};

TEST_P(ChooseLanguageTest, TakesTheFirstLanguageWithACatalogue) {
    const ChoiceRow& row = GetParam();
    EXPECT_EQ(ChooseLanguage(row.wanted), row.chosen);
    EXPECT_EQ(Tr(captions::kCopy), row.copy);
}

// The full code is tried first, then the part before the underscore, then the next wanted
// language: "sv_SE" finds nothing, so "ru_RU" is tried and ends at ru. English ends the search
// although it has no catalogue, so "en_GB" before "de_DE" does not go on to German.
const ChoiceRow kChoiceRows[] = {
    {"NoneIsEnglish", {}, "", "&Copy"},
    {"ExactCatalogue", {"pt_BR"}, "pt_BR", "&Copiar"},
    {"CountryFallsBackToItsLanguage", {"de_AT"}, "de", "&Kopieren"},
    {"GreekScript", {"el_GR"}, "el", "Αντι&γραφή"},
    // As gettext: pt_PT falls back to pt, which has no catalogue of its own.
    {"OtherCountryWithoutCatalogueIsEnglish", {"pt_PT"}, "", "&Copy"},
    {"UnknownPassedOver", {"sv_SE", "ru_RU"}, "ru", "&Создать"},
    {"EnglishFirstWins", {"en_GB", "de_DE"}, "", "&Copy"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ChooseLanguageTest, testing::ValuesIn(kChoiceRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A file that cannot be opened gives an empty list, not an error. A line is taken whole, so a code
// must stand alone on it, without trailing spaces.
std::vector<std::string> Linguas() {
    std::ifstream in(KORBO_PO_DIR "/LINGUAS");
    std::vector<std::string> languages;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            languages.push_back(line);
        }
    }
    return languages;
}

TEST(CataloguesTest, OneBuiltInForEachLanguageOfLinguas) {
    // The fixed number catches a LINGUAS that was not found, and has to change with the number of
    // languages. The comparison after it also checks the order.
    ASSERT_EQ(Linguas().size(), 10U);
    EXPECT_EQ(main_window::CatalogueLanguages(), Linguas());
}

// Matches do not overlap: the search goes on behind the part found, so "%s and %s" counts two. The
// part must not be empty, or the search would stay in one place for ever.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The code points of UTF-8 text (the catalogues' texts are valid UTF-8: msgfmt checks them).
std::u32string CodePoints(const std::string& text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
        // The mask takes the length bits off the lead byte, leaving 0x1F for two bytes, 0x0F for
        // three and 0x07 for four. Each following byte adds six bits: γ is CE B3, so 0x0E becomes
        // 0x380, and with 0x33 it is U+03B3.
        char32_t point = length == 1 ? lead : lead & (0xFFU >> (length + 1));
        // The second condition stops a character cut short from being read past the end of the
        // text.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6U) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
        }
        points += point;
        i += length;
    }
    return points;
}

// The access key of a caption, capitals folded to small letters (Latin, Greek without accents, Cyrillic);
// 0 for none.
char32_t AccessKey(const std::string& caption) {
    const std::u32string points = CodePoints(caption);
    const std::size_t at = points.find(U'&');
    // An ampersand at the very end marks no letter. The 0 is in no keyboard's letters, so a
    // caption without a key fails AccessKeysTest too.
    if (at == std::u32string::npos || at + 1 == points.size()) {
        return 0;
    }
    const char32_t key = points[at + 1];
    // In these ranges the small letter lies 0x20 above its capital: С, U+0421, gives с, U+0441.
    // U+00D7 is the multiplication sign. Ό, U+038C, lies outside them, stays as it is and so
    // matches no keyboard.
    const bool capital = (key >= U'A' && key <= U'Z') ||
                         (key >= U'\u00C0' && key <= U'\u00DE' && key != U'\u00D7') ||
                         (key >= U'\u0391' && key <= U'\u03A9') || (key >= U'\u0410' && key <= U'\u042F');
    // Ё lies outside the Cyrillic range above, and its small letter is 0x50 higher instead of
    // 0x20.
    if (key == U'\u0401') {
        return U'\u0451';
    }
    return capital ? key + 0x20 : key;
}

// The letters that one key of each language's standard keyboard layout types without Shift or AltGr, so
// that Alt with that key reaches the control: an accented capital such as Greek Ό takes a dead key first.
struct Keyboard {
    const char* language;
    // Small letters, because AccessKey folds capitals before the search.
    std::u32string letters;
};

void PrintTo(const Keyboard& keyboard, std::ostream* out) {
    *out << keyboard.language;
}

const std::u32string kLatin = U"abcdefghijklmnopqrstuvwxyz";
// The rows must keep the order of LINGUAS, with English in front: KeyboardsTest compares the two
// lists item by item.
const Keyboard kKeyboards[] = {
    {"en", kLatin},
    {"de", kLatin + U"äöüß"},                     // German QWERTZ
    {"fr", kLatin + U"éèçàù"},                    // French AZERTY
    {"it", kLatin + U"àèìòù"},                    // Italian
    {"es", kLatin + U"ñç"},                       // Spanish
    {"ru", U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"}, // Russian ЙЦУКЕН
    {"pl", kLatin},                               // Polish programmer's: ą, ę need AltGr
    {"pt_BR", kLatin + U"ç"},                     // Brazilian ABNT2
    {"nl", kLatin},                               // US International, as the Netherlands type
    {"ca", kLatin + U"ñç"},                       // Spanish, which Catalonia uses
    {"el", U"αβγδεζηθικλμνξοπρστυφχψως"},         // Greek: accents are dead keys
};

class LanguageTextsTest : public TextsTest, public testing::WithParamInterface<std::string> {};

TEST_P(LanguageTextsTest, EveryTextTranslatedKeepingItsInsertedValues) {
    // Without its catalogue the language would fall back to English, and the counts below would
    // compare English with itself.
    ASSERT_EQ(ChooseLanguage({GetParam()}), GetParam());
    const std::vector<std::string> texts = TemplateTexts(KORBO_PO_DIR "/korbo-ini-copier.pot");
    // A template read as empty would let the loop below pass without checking anything.
    ASSERT_GT(texts.size(), 40U);
    std::string catalogueBytes;
    for (const auto& embedded : main_window::kEmbeddedCatalogues) {
        if (embedded.language == GetParam()) {
            catalogueBytes = std::string(embedded.bytes);
        }
    }
    // Tr's result does not tell whether a translation was found, as Find's does, so the catalogue
    // is also opened directly. If no entry has this language, the bytes stay empty and the first
    // Find fails.
    const main_window::TCatalogue catalogue(catalogueBytes);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(catalogue.Find(text).has_value());
        const std::string translated = Tr(text.c_str());
        // Just the plain mark is counted: "%1$s" does not contain "%s", so a numbered value does
        // not count as one here.
        EXPECT_EQ(Count(translated, "%s"), Count(text, "%s"));
        EXPECT_EQ(Count(translated, "&"), Count(text, "&"));
        EXPECT_EQ(Count(translated, "\n"), Count(text, "\n"));
    }
}

class AccessKeysTest : public TextsTest, public testing::WithParamInterface<Keyboard> {};

TEST_P(AccessKeysTest, PlainLettersOfTheKeyboardUniqueInTheWindowAndInTheQuestionBox) {
    const std::string language = GetParam().language;
    // English is reported as an empty code, since no catalogue is taken for it.
    ASSERT_EQ(ChooseLanguage({language}), language == "en" ? "" : language);
    for (const std::vector<const char*>& group :
         {std::vector{captions::kFiles, captions::kVersion, captions::kRemove, captions::kCopy},
          std::vector{captions::kYes, captions::kNo}}) {
        // A new set for each group: keys must differ inside a group, while the window and the
        // question box may share one.
        std::set<char32_t> keys;
        for (const char* caption : group) {
            const std::string text = Tr(caption);
            const char32_t key = AccessKey(text);
            EXPECT_NE(GetParam().letters.find(key), std::u32string::npos)
                << text << ": its access key is no plain letter of the keyboard";
            // The insertion reports false for a key already there. As capitals are folded, C in
            // one caption and c in another clash.
            EXPECT_TRUE(keys.insert(key).second) << "access key twice, again in " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessKeysTest, testing::ValuesIn(kKeyboards),
                         [](const auto& row) { return std::string(row.param.language); });

// A language added to LINGUAS fails here until it has a keyboard row in the same place; without a
// row, AccessKeysTest would pass it by.
TEST(KeyboardsTest, OneForEachLanguageOfLinguas) {
    std::vector<std::string> languages;
    for (const Keyboard& keyboard : kKeyboards) {
        languages.emplace_back(keyboard.language);
    }
    std::vector<std::string> expected = Linguas();
    expected.insert(expected.begin(), "en");
    EXPECT_EQ(languages, expected);
}

// The languages come from the file, so a new one gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageTextsTest, testing::ValuesIn(Linguas()),
                         [](const auto& row) { return row.param; });

TEST_F(TextsTest, EnglishIsTheSourceItself) {
    ChooseLanguage({});
    for (const std::string& text : TemplateTexts(KORBO_PO_DIR "/korbo-ini-copier.pot")) {
        EXPECT_EQ(Tr(text.c_str()), text);
    }
    // The catalogue's header is kept under the empty source, which is no text.
    ChooseLanguage({"de"});
    EXPECT_EQ(Tr(""), "");
}

TEST_F(TextsTest, PlatformMessagesShownTranslatedWithTheirValue) {
    ChooseLanguage({"de"});
    // ErrorBoxText receives the finished English message, so it has to recognise the text around
    // the value, take the path out and insert it into the translation.
    EXPECT_EQ(main_window::ErrorBoxText("Cannot open file C:\\UT\\System\\KorboClient222.ini"),
              "Die Datei C:\\UT\\System\\KorboClient222.ini kann nicht geöffnet werden.");
    EXPECT_EQ(main_window::ErrorBoxText("Invalid data type for 'Folder'"),
              "Ungültiger Datentyp für 'Folder'");
    EXPECT_EQ(main_window::ErrorBoxText("Stream write error"), "Fehler beim Schreiben.");
    EXPECT_EQ(
        main_window::ErrorBoxText("Cannot read UTF-16 big-endian file C:\\UT\\System\\KorboClient222.ini"),
        "Die UTF-16-Big-Endian-Datei C:\\UT\\System\\KorboClient222.ini kann nicht gelesen werden.");
    EXPECT_EQ(main_window::ErrorBoxText(
                  "Cannot read file C:\\UT\\System\\KorboClient222.ini: its UTF-16 text is cut short"),
              "Die Datei C:\\UT\\System\\KorboClient222.ini kann nicht gelesen werden: ihr UTF-16-Text ist "
              "abgeschnitten.");
    // A message that fits no known text stays English and gets a full stop.
    EXPECT_EQ(main_window::ErrorBoxText("Some other failure"), "Some other failure.");
    // Two values, each where the translation puts it; not taken for the one-value message it begins with.
    EXPECT_EQ(
        main_window::ErrorBoxText("Cannot create file C:\\UT\\System\\KorboClient223.ini; its new "
                                  "content is in C:\\UT\\System\\~korbo12-0.tmp"),
        "Die Datei C:\\UT\\System\\KorboClient223.ini kann nicht erstellt werden; ihr neuer Inhalt liegt "
        "in C:\\UT\\System\\~korbo12-0.tmp.");
    EXPECT_EQ(main_window::ErrorBoxText("Cannot create file C:\\UT\\System\\KorboClient223.ini"),
              "Die Datei C:\\UT\\System\\KorboClient223.ini kann nicht erstellt werden.");
}

TEST(InsertedTest, ValuesInOrderAndNeverExpandedAgain) {
    EXPECT_EQ(main_window::Inserted("%s created", " KorboClient223.ini"), " KorboClient223.ini created");
    // The first value itself contains "%s". Searching the result again would put x into the path.
    EXPECT_EQ(main_window::Inserted("in %s as %s.", {"/tmp/%s", "x"}), "in /tmp/%s as x.");
    // A value without a mark is dropped; in the next check a mark without a value stays as
    // written.
    EXPECT_EQ(main_window::Inserted("no value", "x"), "no value");
    EXPECT_EQ(main_window::Inserted("%s and %s", "one"), "one and %s");
}

TEST(InsertedTest, NumberedValuesWhereTheTranslationPutsThem) {
    EXPECT_EQ(main_window::Inserted("%2$s: %1$s, again %2$s", {"1", "Lutris"}), "Lutris: 1, again Lutris");
    EXPECT_EQ(main_window::Inserted("%1$s in %2$s", {"/a/%2$s", "/b"}), "/a/%2$s in /b");
    // There are two values, so the mark for a third stays in the text.
    EXPECT_EQ(main_window::Inserted("%1$s, %3$s", {"a", "b"}), "a, %3$s");
    // A doubled percent sign gives one, and a lone one at the end is kept.
    EXPECT_EQ(main_window::Inserted("100%% of %s, 5%", "x"), "100% of x, 5%");
}

struct DamageRow {
    const char* name;
    std::size_t keep;      // at most so many bytes of the German catalogue kept
    std::size_t drop;      // and so many taken off its end
    std::size_t corruptAt; // a byte set to 0xFF, or npos
};

class DamagedCatalogueTest : public testing::TestWithParam<DamageRow> {};

TEST_P(DamagedCatalogueTest, FindsNothingAndReadsNoFurther) {
    std::string bytes;
    for (const auto& embedded : main_window::kEmbeddedCatalogues) {
        if (embedded.language == "de") {
            bytes = std::string(embedded.bytes);
        }
    }
    ASSERT_GT(bytes.size(), 100U);
    // The undamaged catalogue must find the text first, or finding nothing afterwards would prove
    // nothing about the damage.
    ASSERT_TRUE(main_window::TCatalogue(bytes).Find("&Copy").has_value());
    // The cut to keep comes first, then drop: with npos and 1, 5000 bytes become 4999. A drop
    // greater than what is kept would wrap round to a huge size.
    bytes.resize(std::min(bytes.size(), GetParam().keep) - GetParam().drop);
    if (GetParam().corruptAt < bytes.size()) {
        bytes[GetParam().corruptAt] = '\xFF';
    }
    const main_window::TCatalogue catalogue(bytes);
    // One damaged string is enough for the whole catalogue to be refused, not just that entry.
    EXPECT_EQ(catalogue.Count(), 0U);
    EXPECT_FALSE(catalogue.Find("&Copy").has_value());
}

// As keep it means the whole catalogue; as corruptAt it lies past the end, so no byte is changed.
constexpr std::size_t kAll = std::string::npos;

// The numbers in the catalogue are 32 bits, low byte first, so 0xFF at byte 15, 31 or 35 hits the
// highest byte of the number starting at 12, 28 or 32. A table offset of 28, 0x1C, becomes
// 0xFF00001C, far past the end.
const DamageRow kDamageRows[] = {
    {"Empty", 0, 0, kAll},
    {"HeaderCut", 10, 0, kAll},
    {"StringsCut", 200, 0, kAll},
    // The last translation's terminating NUL.
    {"LastByteMissing", kAll, 1, kAll},
    {"WrongMagic", kAll, 0, 0},
    {"OffsetOfTheTablePastTheEnd", kAll, 0, 15},
    // The first source's length and offset, at bytes 28 and 32.
    {"LengthOfAStringPastTheEnd", kAll, 0, 31},
    {"OffsetOfAStringPastTheEnd", kAll, 0, 35},
};

INSTANTIATE_TEST_SUITE_P(Rows, DamagedCatalogueTest, testing::ValuesIn(kDamageRows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
