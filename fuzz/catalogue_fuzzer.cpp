// The reader of compiled catalogues on any bytes: no crash, and every text it gives lies inside the bytes;
// the same bytes read as a header's Plural-Forms: no deep recursion, and a form is always below the count
// of forms.
#include "fuzz_check.h"
#include "main_window/rules/Catalogue.h"
#include "main_window/rules/PluralRule.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using fuzz::Require;

namespace {

constexpr unsigned long kCounts[] = {0, 1, 2, 5, 11, 21, 101, 4294967295UL};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto inside = [&bytes](std::optional<std::string_view> text) {
        return !text ||
               (text->data() >= bytes.data() && text->data() + text->size() <= bytes.data() + bytes.size());
    };
    const main_window::TCatalogue catalogue(bytes);
    Require(catalogue.Count() <= bytes.size() / 8, "no more entries than the tables can hold");
    // The sources of the seeds' entries.
    for (const char* source : {"", "&Copy", "%s file", "%1$s: %2$s prefix"}) {
        Require(inside(catalogue.Find(source)), "a translation lies inside the bytes");
        for (const unsigned long n : kCounts) {
            Require(inside(catalogue.FindPlural(source, n)), "a form lies inside the bytes");
        }
    }
    if (const auto rule = main_window::TPluralRule::FromHeader(bytes)) {
        for (const unsigned long n : kCounts) {
            const auto form = rule->FormFor(n);
            Require(!form || *form < rule->Forms(), "a form below the count of forms");
        }
    }
    return 0;
}
