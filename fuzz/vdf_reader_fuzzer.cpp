// Steam's KeyValues reader on any bytes: no crash, no deep recursion, and what it reads back is what it would
// read again from the same entries written out (quoted, with \" and \\ escaped). An app manifest's install
// folder, when one is read, is a single folder name.
#include "fuzz_check.h"
#include "platform/steam_files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using fuzz::Require;
using platform::steam::VdfEntry;

namespace {

// Only the quote and the backslash get a backslash in front; line breaks and other bytes go out
// raw. For example a"b becomes "a\"b". Left bare, the quote would end the text early.
void Quote(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// Calls itself once per nested block, so it goes as deep as the parsed tree. Key a with value b
// gives "a" "b" on a line; an empty block a gives "a" { and then } on the next line.
void Write(std::string& out, const std::vector<VdfEntry>& entries) {
    for (const VdfEntry& entry : entries) {
        Quote(out, entry.key);
        if (entry.isBlock) {
            out += " {\n";
            Write(out, entry.children);
            out += "}\n";
        } else {
            out += ' ';
            Quote(out, entry.value);
            out += '\n';
        }
    }
}

// Order and repeated keys count, since entries are compared by position. Values are compared for
// blocks too, although Write leaves a block's value out.
bool Same(const std::vector<VdfEntry>& a, const std::vector<VdfEntry>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].isBlock != b[i].isBlock || a[i].value != b[i].value ||
            !Same(a[i].children, b[i].children)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<VdfEntry>> entries = platform::steam::ParseVdf(text);
    const std::vector<std::string> libraries = platform::steam::LibraryFolderPaths(text);
    const std::string installDir = platform::steam::AppInstallDir(text);
    // The explicit length 4 keeps the NUL in the set of forbidden characters. An empty name
    // passes, and the check also covers text that ParseVdf refuses.
    Require(installDir.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos &&
                installDir.find("..") == std::string::npos && installDir != ".",
            "an install folder stays one folder under steamapps/common");
    // Text that parses to an empty list goes on: it is written as empty text, which must parse
    // too.
    if (!entries) {
        Require(libraries.empty() && installDir.empty(), "text that is refused names no folder");
        return 0;
    }
    std::string written;
    Write(written, *entries);
    const std::optional<std::vector<VdfEntry>> again = platform::steam::ParseVdf(written);
    // Must come before the next check, which dereferences the result.
    Require(again.has_value(), "the entries written out are read again");
    Require(Same(*entries, *again), "the entries written out read back the same");
    Require(platform::steam::LibraryFolderPaths(written) == libraries, "the same libraries are listed");
    Require(platform::steam::AppInstallDir(written) == installDir, "the same install folder is read");
    return 0;
}
