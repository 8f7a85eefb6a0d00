/*
 * Turns the plural formula of a catalogue header into a small expression tree and evaluates it for
 * a number. FromHeader cuts the count and the formula out of the header text and hands them to
 * Parse, which runs the parser once to fill the rule's node list and keeps the root's index.
 * FormFor then walks that tree through Evaluate, without changing it, and refuses a form past the
 * count. Unreadable text and division by zero both travel up as empty results, so a caller has one
 * failure to test for.
 */
#include "main_window/rules/PluralRule.h"

#include <initializer_list>
#include <iterator>
#include <limits>

namespace main_window {

namespace {

// Far above any language's formula, and low enough that the recursive parser and evaluator stay within a
// thread's stack whatever a damaged catalogue holds.
constexpr std::size_t kMaxDepth = 32;
// Bounds what the depth limit does not: a chain such as n+n+n is parsed in a loop at one depth,
// yet its tree leans left and Evaluate goes one call deeper for each operator.
constexpr std::size_t kMaxNodes = 256;

// A line break is left out because it ends the expression.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Recursive descent over C's precedence levels; every failure is an empty result, never an exception.
class TPluralRule::TParser {
public:
    // The nodes are appended to the caller's vector, which must outlive the parser.
    TParser(std::string_view text, std::vector<TNode>& nodes) : text_(text), nodes_(nodes) {}

    // Returns the root's index. Text left after a complete expression fails the parse: "n 5" stops
    // at the 5 and gives nothing.
    std::optional<std::size_t> Whole() {
        const auto root = Expression();
        Skip();
        const bool ended = at_ == text_.size() || text_[at_] == ';' || text_[at_] == '\n';
        return ended ? root : std::nullopt;
    }

private:
    // cond ? a : b, right to left.
    std::optional<std::size_t> Expression() {
        // Parentheses and both branches of ?: come back here, so each nesting costs one level, as
        // does each further link of a chain like a ? 0 : b ? 1 : 2. Failing exits may leave the
        // count raised, since any failure ends the whole parse.
        if (++depth_ > kMaxDepth) {
            return std::nullopt;
        }
        auto condition = Binary(0);
        if (condition && Take("?")) {
            const auto yes = Expression();
            const auto no = yes && Take(":") ? Expression() : std::nullopt;
            condition = no ? Add(TOp::Choose, 0, {*condition, *yes, *no}) : std::nullopt;
        }
        --depth_;
        return condition;
    }

    // The binary operators from the loosest level (||) to the tightest (* / %), each left to right.
    std::optional<std::size_t> Binary(std::size_t level) {
        struct TLevelOp {
            const char* token;
            TOp op;
        };
        static constexpr TLevelOp kOr[] = {{"||", TOp::Or}};
        static constexpr TLevelOp kAnd[] = {{"&&", TOp::And}};
        static constexpr TLevelOp kEquality[] = {{"==", TOp::Eq}, {"!=", TOp::NotEq}};
        // The two-character operators first, so that "<=" is not read as "<".
        static constexpr TLevelOp kRelation[] = {
            {"<=", TOp::LessEq}, {">=", TOp::GreaterEq}, {"<", TOp::Less}, {">", TOp::Greater}};
        static constexpr TLevelOp kSum[] = {{"+", TOp::Add}, {"-", TOp::Sub}};
        static constexpr TLevelOp kProduct[] = {{"*", TOp::Mul}, {"/", TOp::Div}, {"%", TOp::Mod}};
        struct TLevel {
            const TLevelOp* ops;
            std::size_t count;
        };
        // The index is the precedence, 0 being the loosest. Each count must match its array's
        // length, which the pointer does not carry.
        static constexpr TLevel kLevels[] = {{kOr, 1},       {kAnd, 1}, {kEquality, 2},
                                             {kRelation, 4}, {kSum, 2}, {kProduct, 3}};
        if (level == std::size(kLevels)) {
            return Unary();
        }
        // Operands come from the next tighter level, and each new node becomes the left operand of
        // the next: 10-4-3 is built as (10-4)-3.
        auto left = Binary(level + 1);
        for (bool more = true; left && more;) {
            more = false;
            for (std::size_t i = 0; i < kLevels[level].count && !more; ++i) {
                const TLevelOp& candidate = kLevels[level].ops[i];
                if (Take(candidate.token)) {
                    const auto right = Binary(level + 1);
                    left = right ? Add(candidate.op, 0, {*left, *right, 0}) : std::nullopt;
                    more = true;
                }
            }
        }
        return left;
    }

    std::optional<std::size_t> Unary() {
        Skip();
        // A '!' before '=' is not a negation, so "!=" where an operand is due fails.
        if (at_ < text_.size() && text_[at_] == '!' && (at_ + 1 == text_.size() || text_[at_ + 1] != '=')) {
            ++at_;
            if (++depth_ > kMaxDepth) {
                return std::nullopt;
            }
            const auto operand = Unary();
            --depth_;
            return operand ? Add(TOp::Not, 0, {*operand, 0, 0}) : std::nullopt;
        }
        if (Take("(")) {
            const auto inner = Expression();
            return inner && Take(")") ? inner : std::nullopt;
        }
        if (Take("n")) {
            return Add(TOp::N, 0, {});
        }
        if (at_ < text_.size() && IsDigit(text_[at_])) {
            std::uint64_t value = 0;
            constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
            for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_) {
                const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
                // Tests before multiplying, so that the value cannot wrap: after
                // 1844674407370955161 a digit 5 still fits and gives the 64-bit maximum, while a 6
                // is refused.
                if (value > (kMax - digit) / 10) {
                    return std::nullopt;
                }
                value = value * 10 + digit;
            }
            return Add(TOp::Number, value, {});
        }
        return std::nullopt;
    }

    // Takes `token` after any spaces.
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(at_, token.size()) != token) {
            return false;
        }
        at_ += token.size();
        return true;
    }

    void Skip() {
        while (at_ < text_.size() && IsSpace(text_[at_])) {
            ++at_;
        }
    }

    // Operands are added before their operator, so a node's args hold lower indices than its own
    // and the tree has no cycles. Indices also stay valid when the vector grows.
    std::optional<std::size_t> Add(TOp op, std::uint64_t value, std::initializer_list<std::size_t> args) {
        if (nodes_.size() == kMaxNodes) {
            return std::nullopt;
        }
        TNode node{op, value, {}};
        std::size_t i = 0;
        for (const std::size_t arg : args) {
            node.args[i++] = arg;
        }
        nodes_.push_back(node);
        return nodes_.size() - 1;
    }

    std::string_view text_;
    std::vector<TNode>& nodes_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;
};

std::optional<TPluralRule> TPluralRule::Parse(std::uint64_t forms, std::string_view expression) {
    TPluralRule rule;
    const auto root = TParser(expression, rule.nodes_).Whole();
    if (!root || forms == 0) {
        return std::nullopt;
    }
    rule.root_ = *root;
    rule.forms_ = forms;
    return rule;
}

std::optional<TPluralRule> TPluralRule::FromHeader(std::string_view header) {
    const std::size_t field = header.find("Plural-Forms:");
    if (field == std::string_view::npos) {
        return Parse(2, "n != 1");
    }
    std::string_view line = header.substr(field);
    line = line.substr(0, line.find('\n'));
    const std::size_t count = line.find("nplurals=");
    // The expression is sought only after the count, so nplurals has to come first; 9 is the
    // length of "nplurals=".
    const std::size_t expression = line.find("plural=", count == std::string_view::npos ? 0 : count + 9);
    if (count == std::string_view::npos || expression == std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t forms = 0;
    std::size_t at = count + 9;
    while (at < line.size() && IsSpace(line[at])) {
        ++at;
    }
    const std::size_t digits = at;
    // A handful of forms is every language's; more is damage.
    for (; at < line.size() && IsDigit(line[at]) && forms < 100; ++at) {
        forms = forms * 10 + static_cast<std::uint64_t>(line[at] - '0');
    }
    // Refuses a count without digits and one of 100 or more: for 250 the loop stops once the third
    // digit has made it 250.
    if (at == digits || forms >= 100) {
        return std::nullopt;
    }
    return Parse(forms, line.substr(expression + 7));
}

// With two forms and "n != 1", 1 picks form 0 and 5 picks form 1; a result of 2 would give
// nothing.
std::optional<std::uint64_t> TPluralRule::FormFor(std::uint64_t n) const {
    const auto form = Evaluate(root_, n);
    return form && *form < forms_ ? form : std::nullopt;
}

// `node` must be an index that the parser returned for this rule.
std::optional<std::uint64_t> TPluralRule::Evaluate(std::size_t node, std::uint64_t n) const {
    const TNode& at = nodes_[node];
    switch (at.op) {
    case TOp::N:
        return n;
    case TOp::Number:
        return at.value;
    case TOp::Not: {
        const auto operand = Evaluate(at.args[0], n);
        return operand ? std::optional<std::uint64_t>(*operand == 0 ? 1 : 0) : std::nullopt;
    }
    case TOp::Choose: {
        const auto condition = Evaluate(at.args[0], n);
        // Only the chosen branch is evaluated, so "n ? 6/n : 0" gives 0 for n = 0 instead of
        // failing.
        return condition ? Evaluate(at.args[*condition != 0 ? 1 : 2], n) : std::nullopt;
    }
    case TOp::And:
    case TOp::Or: {
        // Short-circuited as in C: the other side's division by zero does not count.
        const auto left = Evaluate(at.args[0], n);
        // True when the left side settles the result: nonzero for ||, zero for &&. The result is 1
        // or 0, not the operand's own value.
        if (!left || (*left != 0) == (at.op == TOp::Or)) {
            return left ? std::optional<std::uint64_t>(*left != 0 ? 1 : 0) : std::nullopt;
        }
        const auto right = Evaluate(at.args[1], n);
        return right ? std::optional<std::uint64_t>(*right != 0 ? 1 : 0) : std::nullopt;
    }
    default:
        break;
    }
    // What remains are the operators that need both sides, so a failure in either one fails the
    // node.
    const auto left = Evaluate(at.args[0], n);
    const auto right = Evaluate(at.args[1], n);
    if (!left || !right) {
        return std::nullopt;
    }
    const std::uint64_t a = *left;
    const std::uint64_t b = *right;
    switch (at.op) {
    case TOp::Mul:
        return a * b;
    case TOp::Div:
        return b == 0 ? std::nullopt : std::optional<std::uint64_t>(a / b);
    case TOp::Mod:
        return b == 0 ? std::nullopt : std::optional<std::uint64_t>(a % b);
    case TOp::Add:
        return a + b;
    // Unsigned, so it wraps below zero: n-1 for n = 0 is the 64-bit maximum, and "n-1 < 5" is then
    // false.
    case TOp::Sub:
        return a - b;
    case TOp::Less:
        return a < b ? 1 : 0;
    case TOp::Greater:
        return a > b ? 1 : 0;
    case TOp::LessEq:
        return a <= b ? 1 : 0;
    case TOp::GreaterEq:
        return a >= b ? 1 : 0;
    case TOp::Eq:
        return a == b ? 1 : 0;
    case TOp::NotEq:
        return a != b ? 1 : 0;
    default:
        return std::nullopt;
    }
}

} // namespace main_window
