/*
 * Parses Steam's brace-and-quote text format into a tree of entries and draws two answers from it:
 * the library folder paths and an app's install folder name. Text runs through the tokenizer, from
 * which ParseVdf pulls a key and then its value or opening brace. The two readers search the
 * finished tree, ignoring ASCII case in the names they look for. Malformed text never yields a
 * partial tree: ParseVdf gives nullopt, which both readers turn into an empty result.
 */
#include "platform/steam_files.h"

#include <algorithm>

namespace platform::steam {

namespace {

// Passing both end iterators makes std::equal compare lengths too, so "path" does not match
// "paths". Folding only A to Z leaves UTF-8 bytes alone and keeps the locale out of it.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// The string entry `key` of a block's entries, ignoring ASCII case; nullptr when there is none.
const VdfEntry* StringEntry(const std::vector<VdfEntry>& entries, std::string_view key) {
    // The first match wins when a key is repeated, and a block under the same key is passed over.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const VdfEntry& entry) {
        return !entry.isBlock && EqualIgnoringAsciiCase(entry.key, key);
    });
    // Points into the caller's vector, so it is good only while that vector lives unchanged.
    return found == entries.end() ? nullptr : &*found;
}

// Bad is a quoted string that the text ends inside; End comes back on every call once the text is
// used up.
enum class TokenKind { String, Open, Close, End, Bad };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

bool IsVdfSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Holds a view of the input, which must outlive it; the tokens own copies of their text.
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
            // Never empty here, since spaces, quotes and braces were dealt with above, so each
            // pass consumes something and the loop ends.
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
            // The newline stays for the space loop above to skip; a comment on an unterminated
            // last line takes all that is left.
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
                if (next == 'n' || next == 't' || next == '\\' || next == '"') {
                    token.text += escaped;
                    rest_.remove_prefix(1);
                    continue;
                }
            }
            token.text += c;
        }
        // The closing quote never came; what was gathered is dropped.
        return {TokenKind::Bad, {}};
    }

    // Slashes do not end a bare word, so a//b is one token; "//" starts a comment only where a
    // token could begin.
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
        // The end of the text is accepted only where a key could stand and with just the root
        // open; otherwise a block was left unclosed.
        case TokenKind::End:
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
            // The root counts in open.size(), so exactly kVdfMaxDepth nested blocks fit. With a
            // limit of 2, the sizes 1 and 2 pass and the third block, at size 3, is refused.
            if (open.size() > kVdfMaxDepth) {
                return std::nullopt;
            }
            into.push_back({std::move(key.text), {}, {}, true});
            open.push_back(&into.back().children);
        } else {
            // A key followed by a closing brace, the end of the text or a broken string has no
            // value.
            return std::nullopt;
        }
    }
}

// Keeps the order of the file and does not remove duplicates. Text that cannot be parsed, or that
// lacks the block, gives an empty list.
std::vector<std::string> LibraryFolderPaths(std::string_view text) {
    std::vector<std::string> paths;
    const std::optional<std::vector<VdfEntry>> entries = ParseVdf(text);
    if (!entries) {
        return paths;
    }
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
        // Both shapes are read: "1" "D:\\Games" holds the path itself, while "1" { "path"
        // "D:\\Games" } holds it one level down. A numbered block without a path adds nothing.
        if (!library.isBlock) {
            paths.push_back(library.value);
            continue;
        }
        if (const VdfEntry* path = StringEntry(library.children, "path")) {
            paths.push_back(path->value);
        }
    }
    return paths;
}

std::string AppInstallDir(std::string_view text) {
    const std::optional<std::vector<VdfEntry>> entries = ParseVdf(text);
    if (!entries) {
        return {};
    }
    const auto state = std::find_if(entries->begin(), entries->end(), [](const VdfEntry& entry) {
        return entry.isBlock && EqualIgnoringAsciiCase(entry.key, "AppState");
    });
    const VdfEntry* dir = state == entries->end() ? nullptr : StringEntry(state->children, "installdir");
    if (dir == nullptr) {
        return {};
    }
    // The name is joined under steamapps/common: it must stay one folder there, on either system.
    const std::string& name = dir->value;
    // The view is given its length, 4, so that the NUL is one of the characters searched for; a
    // plain C string would stop before it. The colon rules out drive names such as "D:x", and the
    // test for ".." also turns away "a..b".
    if (name.empty() || name == "." || name.find("..") != std::string::npos ||
        name.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
        return {};
    }
    return name;
}

} // namespace platform::steam
