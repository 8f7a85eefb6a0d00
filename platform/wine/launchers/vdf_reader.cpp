/*
 * Turns KeyValues text into a tree of entries and picks the library folders out of it. The
 * tokenizer hands out one token per call, ParseVdf takes them in pairs as key and value or as key
 * and opening brace, and LibraryFolderPaths walks the finished tree. An error at any depth
 * discards the whole tree, so a damaged file gives no paths rather than some of them.
 */
#include "vdf_reader.h"

#include "ascii_case.h"

#include <algorithm>

namespace platform::wine {

namespace {

// End is the regular end of the text; Bad is a quoted string that the text ends inside of.
enum class TokenKind { String, Open, Close, End, Bad };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

bool IsVdfSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads by shortening a view from the front, so the text must outlive the tokenizer. Tokens own
// copies of their strings and may be kept.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : rest_(text) {}

    Token Next() {
        for (;;) {
            SkipSpaceAndComments();
            if (rest_.empty()) {
                return {TokenKind::End, {}};
            }
            const char c = rest_.front();
            if (c == '{' || c == '}') {
                rest_.remove_prefix(1);
                return {c == '{' ? TokenKind::Open : TokenKind::Close, {}};
            }
            if (c == '"') {
                return Quoted();
            }
            // Space, quotes and braces are dealt with above, so Bare takes at least one character
            // and the loop moves on. Only bare text is tested for '[': a quoted "[x]" is an
            // ordinary string.
            Token bare = Bare();
            // A platform condition such as [$WIN32] belongs to the entry before it; Steam on Linux keeps
            // every entry, so does this.
            if (!bare.text.starts_with('[')) {
                return bare;
            }
        }
    }

private:
    void SkipSpaceAndComments() {
        for (;;) {
            while (!rest_.empty() && IsVdfSpace(rest_.front())) {
                rest_.remove_prefix(1);
            }
            if (!rest_.starts_with("//")) {
                return;
            }
            const std::size_t end = rest_.find('\n');
            // The newline stays for the space loop to take; a comment on the last line, without
            // one, runs to the end of the text.
            rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        }
    }

    Token Quoted() {
        rest_.remove_prefix(1);
        Token token{TokenKind::String, {}};
        while (!rest_.empty()) {
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') {
                return token;
            }
            if (c == '\\' && !rest_.empty()) {
                const char next = rest_.front();
                const char escaped = next == 'n' ? '\n' : next == 't' ? '\t' : next;
                // Taking both characters here keeps an escaped quote from ending the string. With
                // any other character after it, as in C:\Games, the backslash is added below and
                // the G is read in the next round.
                if (next == 'n' || next == 't' || next == '\\' || next == '"') {
                    token.text += escaped;
                    rest_.remove_prefix(1);
                    continue;
                }
            }
            token.text += c;
        }
        return {TokenKind::Bad, {}};
    }

    // Backslashes and "//" have no special meaning once a bare string has begun: a//b is one
    // token.
    Token Bare() {
        std::size_t end = 0;
        while (end < rest_.size() && !IsVdfSpace(rest_[end]) && rest_[end] != '"' && rest_[end] != '{' &&
               rest_[end] != '}') {
            ++end;
        }
        Token token{TokenKind::String, std::string(rest_.substr(0, end))};
        rest_.remove_prefix(end);
        return token;
    }

    std::string_view rest_;
};

} // namespace

// Iterative, so that the depth limit, not the stack, bounds what nesting costs.
std::optional<std::vector<VdfEntry>> ParseVdf(std::string_view text) {
    std::vector<VdfEntry> root;
    // The blocks being filled, innermost last. Only the innermost grows, so the pointers to the outer
    // blocks' children stay valid.
    std::vector<std::vector<VdfEntry>*> open{&root};
    Tokenizer tokens(text);
    for (;;) {
        Token key = tokens.Next();
        switch (key.kind) {
        case TokenKind::End:
            // The root is on the stack from the start, so a size of 1 means that every block has
            // been closed. Empty text thus gives an empty list, not nullopt.
            if (open.size() != 1) {
                return std::nullopt;
            }
            return root;
        case TokenKind::Close:
            if (open.size() == 1) {
                return std::nullopt;
            }
            open.pop_back();
            continue;
        case TokenKind::Open:
        case TokenKind::Bad:
            return std::nullopt;
        case TokenKind::String:
            break;
        }
        Token value = tokens.Next();
        std::vector<VdfEntry>& into = *open.back();
        if (value.kind == TokenKind::String) {
            into.push_back({std::move(key.text), std::move(value.text), {}, false});
        } else if (value.kind == TokenKind::Open) {
            // The root counts in the size, so it equals the depth the new block would have: the
            // 32nd nested block finds 32 and passes, the 33rd finds 33 and is refused.
            if (open.size() > kVdfMaxDepth) {
                return std::nullopt;
            }
            into.push_back({std::move(key.text), {}, {}, true});
            open.push_back(&into.back().children);
        } else {
            return std::nullopt;
        }
    }
}

std::vector<std::string> LibraryFolderPaths(std::string_view text) {
    std::vector<std::string> paths;
    const std::optional<std::vector<VdfEntry>> entries = ParseVdf(text);
    if (!entries) {
        return paths;
    }
    // Only the first matching block at the top level is used; a plain string entry of that name is
    // passed over.
    const auto folders = std::find_if(entries->begin(), entries->end(), [](const VdfEntry& entry) {
        return entry.isBlock && EqualIgnoringAsciiCase(entry.key, "libraryfolders");
    });
    if (folders == entries->end()) {
        return paths;
    }
    for (const VdfEntry& library : folders->children) {
        // Only numbered entries are libraries; the others are Steam's bookkeeping (ContentStatsID).
        if (library.key.empty() || !std::all_of(library.key.begin(), library.key.end(),
                                                [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        if (!library.isBlock) {
            paths.push_back(library.value);
            continue;
        }
        // The first "path" string wins; a block without one adds nothing. Paths are handed on as
        // written, repeats included.
        for (const VdfEntry& field : library.children) {
            if (!field.isBlock && EqualIgnoringAsciiCase(field.key, "path")) {
                paths.push_back(field.value);
                break;
            }
        }
    }
    return paths;
}

} // namespace platform::wine
