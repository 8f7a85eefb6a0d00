// Counts in each language: the form that TrN takes from the built-in catalogues against the one gettext's
// own ngettext takes from the same compiled catalogue; the Plural-Forms expressions, also those no language
// has and damaged ones; catalogues whose plural entries or rule are damaged.
#include "main_window/rules/Catalogue.h"
#include "main_window/rules/EmbeddedCatalogues.h"
#include "main_window/rules/PluralRule.h"
#include "main_window/rules/Texts.h"
#include "po_template.h"
#include "temp_prefix.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <libintl.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace main_window {

// A failing row names its language, not its bytes.
void PrintTo(const TEmbeddedCatalogue& catalogue, std::ostream* out) {
    *out << catalogue.language;
}

} // namespace main_window

namespace {

using main_window::TCatalogue;
using main_window::TPluralRule;

// Entry i of a non-empty forms list in kRuleRows belongs to kCounts[i], so adding, dropping or
// moving a count means the same change in those rows. The pairs 11 and 21, 101 and 111 separate
// rules that look at the last two digits: under kRussian, 21 and 101 take form 0, while 11 and 111
// take form 2.
constexpr unsigned long kCounts[] = {0, 1, 2, 5, 11, 21, 22, 25, 101, 111};

// Each catalogue under a text domain of its own, so that gettext's cache of one language never answers
// for another; the program's locale C.UTF-8, in which gettext reads LANGUAGE (it ignores it in "C").
class GettextTest : public testing::TestWithParam<main_window::TEmbeddedCatalogue> {
protected:
    void SetUp() override {
        // With a null locale setlocale only reports the current one. Its string may be overwritten
        // by the next setlocale call, so it is copied before the switch.
        savedLocale_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        // Copied before setenv can change the string behind the pointer; nullopt records that the
        // variable was not set at all, which differs from set but empty.
        if (const char* language = std::getenv("LANGUAGE")) {
            savedLanguage_ = language;
        }
        const std::string language(GetParam().language);
        domain_ = "korbo-test-" + language;
        // gettext builds this path itself: bound folder, language, LC_MESSAGES, then the domain
        // with ".mo". Another layout would leave the catalogue unfound.
        const std::filesystem::path folder = prefix_.Root() / "locale" / language / "LC_MESSAGES";
        std::filesystem::create_directories(folder);
        test_support::WriteBytes(folder / (domain_ + ".mo"), GetParam().bytes);
        bindtextdomain(domain_.c_str(), (prefix_.Root() / "locale").c_str());
        // The two sides are compared byte for byte, so gettext has to hand out UTF-8 too.
        bind_textdomain_codeset(domain_.c_str(), "UTF-8");
        // The two sides are told the language separately: gettext through LANGUAGE, TrN through
        // ChooseLanguage.
        setenv("LANGUAGE", language.c_str(), 1);
        main_window::ChooseLanguage({language});
    }
    // Locale, environment and chosen language belong to the whole process and would otherwise
    // carry over into the tests that run next.
    void TearDown() override {
        main_window::ChooseLanguage({});
        if (savedLanguage_) {
            setenv("LANGUAGE", savedLanguage_->c_str(), 1);
        } else {
            unsetenv("LANGUAGE");
        }
        std::setlocale(LC_ALL, savedLocale_.c_str());
    }

    test_support::TempPrefix prefix_;
    std::string domain_;
    std::string savedLocale_;
    std::optional<std::string> savedLanguage_;
};

// The messages come from the template rather than from a list here, so a plural message added to
// the template is compared without a change to this test.
TEST_P(GettextTest, EveryCountTakesTheFormNgettextTakes) {
    // Otherwise both would agree on English.
    ASSERT_STRNE(dgettext(domain_.c_str(), "&Copy"), "&Copy") << "gettext did not load the catalogue";
    std::size_t plurals = 0;
    for (const TemplateText& entry : TemplateEntries(KORBO_PO_DIR "/korbo-ini-copier.pot")) {
        if (entry.plural.empty()) {
            continue;
        }
        ++plurals;
        for (const unsigned long n : kCounts) {
            SCOPED_TRACE(entry.id + " for " + std::to_string(n));
            const std::string ours = main_window::TrN(entry.id.c_str(), entry.plural.c_str(), n);
            // For an entry without a translation dngettext returns the English singular for 1 and
            // the English plural otherwise, so TrN is held to the same fallback.
            EXPECT_EQ(ours, dngettext(domain_.c_str(), entry.id.c_str(), entry.plural.c_str(), n));
        }
    }
    // Without a lower bound, a template read as having no plural entries would pass with nothing
    // compared.
    EXPECT_GE(plurals, 5U);
}

// The language becomes part of the test's name, for which gtest accepts only letters, digits and
// underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Languages, GettextTest,
                         testing::ValuesIn(main_window::kEmbeddedCatalogues.begin(),
                                           main_window::kEmbeddedCatalogues.end()),
                         [](const auto& row) { return std::string(row.param.language); });

struct RuleRow {
    const char* name;
    // A pointer, not a copy: a header built at run time has to live in a string that outlasts the
    // tests, as kDeep and kLongChain do.
    const char* header;
    // The form for each of kCounts; empty when the rule cannot be read, nullopt where it picks no form.
    std::vector<std::optional<std::uint64_t>> forms;
};

void PrintTo(const RuleRow& row, std::ostream* out) {
    *out << row.name;
}

class PluralRuleTest : public testing::TestWithParam<RuleRow> {};

// The Precedence row shows how much one expression covers. For 25, 1 + 50 < 5 is 0, which is not
// 1, so the else side gives 25 / 5 % 2 + 1 = 2; for 0 both conditions hold and the form is 0.
TEST_P(PluralRuleTest, PicksTheFormAsC) {
    const auto rule = TPluralRule::FromHeader(GetParam().header);
    // Fatal on purpose: if a rule were read where none is expected, the loop below would index an
    // empty list.
    ASSERT_EQ(rule.has_value(), !GetParam().forms.empty());
    for (std::size_t i = 0; rule && i < std::size(kCounts); ++i) {
        // A count without a form has to compare equal to nullopt: n % (n - 1) divides by zero for
        // 1. The arithmetic is unsigned, so n - 2 > 100 is true for 0, where the subtraction wraps
        // to a huge number, and false for 101, where it gives 99.
        EXPECT_EQ(rule->FormFor(kCounts[i]), GetParam().forms[i]) << "n = " << kCounts[i];
    }
}

constexpr auto kNone = std::nullopt;
// The parentheses balance, so the row that expects no rule tests a limit on nesting, not a syntax
// error. This string and kLongChain are defined before kRuleRows, which takes their c_str() during
// initialization.
const std::string kDeep =
    "Plural-Forms: nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";\n";
// Means the same as n != 1, but with 300 additions and no parentheses, so it reaches a limit on
// length without any nesting.
std::string LongChain() {
    std::string chain = "Plural-Forms: nplurals=2; plural=n";
    for (int i = 0; i < 300; ++i) {
        chain += "+0";
    }
    return chain + "!=1;\n";
}
const std::string kLongChain = LongChain();

// Counts:                 0     1     2     5     11    21    22    25    101   111
const RuleRow kRuleRows[] = {
    {"NoPluralFormsIsEnglish", "Language: de\n", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"OneForm", "Plural-Forms: nplurals=1; plural=0;\n", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"ZeroIsSingularInFrench", "Plural-Forms: nplurals=2; plural=(n > 1);\n", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"SpacesAndNoFinalSemicolon",
     "Plural-Forms:  nplurals= 2;  plural= n!=1\n",
     {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    // Slovenian: four forms, nested conditions, == binding tighter than ||.
    {"NestedConditions",
     "Plural-Forms: nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);\n",
     {3, 0, 1, 3, 3, 3, 3, 3, 0, 3}},
    // * before +, + before <, < before ==, == before &&; left to right within a level.
    {"Precedence",
     "Plural-Forms: nplurals=3; plural=1 + n * 2 < 5 == 1 && n - 1 - 1 != 0 ? 0 : n / 5 % 2 + 1;\n",
     {0, 0, 1, 2, 1, 1, 1, 2, 1, 1}},
    {"NegationAndParentheses",
     "Plural-Forms: nplurals=2; plural=!(n == 1 || !(n % 10));\n",
     {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    // As C: the side not taken may divide by zero.
    {"ShortCircuit",
     "Plural-Forms: nplurals=2; plural=n == 0 || 5 / n == 0;\n",
     {1, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
    {"DivisionByZeroPicksNothing",
     "Plural-Forms: nplurals=2; plural=n % (n - 1) == 0;\n",
     {1, kNone, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"FormPastTheCountPicksNothing",
     "Plural-Forms: nplurals=2; plural=n;\n",
     {0, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
    {"UnsignedLikeGettext",
     "Plural-Forms: nplurals=2; plural=n - 2 > 100;\n",
     {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
    {"NoFormCount", "Plural-Forms: plural=n != 1;\n", {}},
    {"ZeroForms", "Plural-Forms: nplurals=0; plural=0;\n", {}},
    {"HundredsOfForms", "Plural-Forms: nplurals=4000000000; plural=n;\n", {}},
    {"NoExpression", "Plural-Forms: nplurals=2;\n", {}},
    {"UnknownVariable", "Plural-Forms: nplurals=2; plural=m != 1;\n", {}},
    {"MissingOperand", "Plural-Forms: nplurals=2; plural=n != ;\n", {}},
    {"UnclosedParenthesis", "Plural-Forms: nplurals=2; plural=(n != 1;\n", {}},
    {"ConditionWithoutElse", "Plural-Forms: nplurals=2; plural=n ? 1;\n", {}},
    {"TrailingGarbage", "Plural-Forms: nplurals=2; plural=n != 1 n;\n", {}},
    {"NumberOverflow", "Plural-Forms: nplurals=2; plural=n > 99999999999999999999999;\n", {}},
    {"NestedTooDeeply", kDeep.c_str(), {}},
    {"TooManyOperators", kLongChain.c_str(), {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PluralRuleTest, testing::ValuesIn(kRuleRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A compiled catalogue as msgfmt lays it out: header words, the two tables, then the strings; the sources
// must be given sorted. A plural source or translation holds its forms joined by NULs.
std::string Compiled(const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto count = static_cast<std::uint32_t>(entries.size());
    std::string bytes;
    // Writes the lowest byte first on any machine: 28 becomes 1C 00 00 00.
    const auto word = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFFU);
        }
    };
    std::string strings;
    std::vector<std::uint32_t> places;
    // Seven header words of 4 bytes make 28; two tables with 8 bytes per entry make 16 * count.
    // With two entries the strings start at 60.
    const std::uint32_t start = 28 + 16 * count;
    // Sources go first, then translations, which is the order of the two tables in the file.
    for (const bool translation : {false, true}) {
        for (const auto& entry : entries) {
            const std::string& text = translation ? entry.second : entry.first;
            // The length leaves out the closing NUL but counts those between forms: kFile has 7 +
            // 1 + 8 = 16.
            places.push_back(static_cast<std::uint32_t>(text.size()));
            // The offset has to be taken before the text is appended. An empty first source sits
            // at 60 and fills one byte with its NUL, so the second starts at 61.
            places.push_back(start + static_cast<std::uint32_t>(strings.size()));
            strings += text + '\0';
        }
    }
    for (const std::uint32_t value : {0x950412deU, 0U, count, 28U, 28U + 8 * count, 0U, 0U}) {
        word(value);
    }
    for (const std::uint32_t value : places) {
        word(value);
    }
    return bytes + strings;
}

const std::string kRussian = "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && "
                             "n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n";
// The NUL is added as a char, because a literal with a NUL inside would be cut there when
// converted to std::string.
const std::string kFile = std::string("%s file") + '\0' + "%s files";

struct DamagedPluralRow {
    const char* name;
    std::string header;
    std::string forms;
    std::optional<std::string> forTwo; // the form for 2, nothing for English
};

void PrintTo(const DamagedPluralRow& row, std::ostream* out) {
    *out << row.name;
}

class DamagedPluralTest : public testing::TestWithParam<DamagedPluralRow> {};

// The empty source holds the header and sorts before kFile, as Compiled needs. The count of 2
// includes that header entry and shows that damage to a rule or a plural entry does not empty the
// catalogue.
TEST_P(DamagedPluralTest, TakesAFormOnlyWhereEveryPartHolds) {
    const std::string bytes = Compiled({{"", GetParam().header}, {kFile, GetParam().forms}});
    const TCatalogue catalogue(bytes);
    ASSERT_EQ(catalogue.Count(), 2U);
    // Under kRussian 2 takes form 1, the middle one. With two forms given, form 1 is there, yet
    // nothing is expected, because the rule names three.
    const auto found = catalogue.FindPlural("%s file", 2);
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, GetParam().forTwo);
}

// Whole is the control; the rows between it and the last each change one thing in it. The last has
// no rule, so 2 takes form 1 as in English.
const DamagedPluralRow kDamagedPluralRows[] = {
    {"Whole", kRussian, std::string("%s файл") + '\0' + "%s файла" + '\0' + "%s файлов", "%s файла"},
    {"FewerFormsThanTheRuleNames", kRussian, std::string("%s файл") + '\0' + "%s файла", std::nullopt},
    {"FormLeftEmpty", kRussian, std::string("%s файл") + '\0' + '\0' + "%s файлов", std::nullopt},
    {"SingleTranslationForAPluralEntry", kRussian, "%s файл", std::nullopt},
    {"RuleThatCannotBeRead", "Plural-Forms: nplurals=3; plural=n %% 10;\n",
     std::string("%s файл") + '\0' + "%s файла" + '\0' + "%s файлов", std::nullopt},
    {"WithoutARuleAsEnglish", "Language: de\n", std::string("%s Datei") + '\0' + "%s Dateien", "%s Dateien"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DamagedPluralTest, testing::ValuesIn(kDamagedPluralRows),
                         [](const auto& row) { return std::string(row.param.name); });

// The neighbours are chosen to mislead a search: "%s" is a prefix of the wanted key and "%s filez"
// extends it. The NUL in kFile sorts below "z", which keeps the entries in order.
TEST(CatalogueTest, PluralEntryFoundByItsSingularAlone) {
    const std::string bytes =
        Compiled({{"", kRussian},
                  {"%s", "%s"},
                  {kFile, std::string("%s файл") + '\0' + "%s файла" + '\0' + "%s файлов"},
                  {"%s filez", "x"}});
    const TCatalogue catalogue(bytes);
    // A lookup without a count yields the first form.
    EXPECT_EQ(catalogue.Find("%s file"), "%s файл");
    EXPECT_EQ(catalogue.FindPlural("%s file", 5), "%s файлов");
    EXPECT_EQ(catalogue.Find("%s filez"), "x");
    // The plural source is stored inside the entry but is no key to it.
    EXPECT_FALSE(catalogue.FindPlural("%s files", 5).has_value());
}

} // namespace
