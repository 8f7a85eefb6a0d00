#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace main_window {

// A catalogue's Plural-Forms: how many forms its plural entries hold, and the C expression of n that picks
// one. gettext's grammar (n, decimal numbers, ! * / % + - < > <= >= == != && || ?: and parentheses),
// evaluated as gettext does, in unsigned 64-bit arithmetic (its unsigned long on Linux).
class TPluralRule {
public:
    // The rule of a catalogue's header: English's (two forms, n != 1) where the header has no
    // Plural-Forms, as gettext; nothing where it has one that cannot be read.
    static std::optional<TPluralRule> FromHeader(std::string_view header);
    // `expression` ends at its end, a ';' or a line break; nothing where it is no expression of the
    // grammar, is nested too deeply, or `forms` is 0.
    static std::optional<TPluralRule> Parse(std::uint64_t forms, std::string_view expression);

    std::uint64_t Forms() const { return forms_; }
    // The form for `n`; nothing where the expression divides by zero or picks a form past Forms().
    std::optional<std::uint64_t> FormFor(std::uint64_t n) const;

private:
    enum class TOp {
        N,
        Number,
        Not,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Less,
        Greater,
        LessEq,
        GreaterEq,
        Eq,
        NotEq,
        And,
        Or,
        Choose
    };
    struct TNode {
        TOp op = TOp::N;
        std::uint64_t value = 0;
        std::size_t args[3] = {0, 0, 0};
    };
    class TParser;

    std::optional<std::uint64_t> Evaluate(std::size_t node, std::uint64_t n) const;

    std::vector<TNode> nodes_;
    std::size_t root_ = 0;
    std::uint64_t forms_ = 2;
};

} // namespace main_window
