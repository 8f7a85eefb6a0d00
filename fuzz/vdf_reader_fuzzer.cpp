// Steam's KeyValues reader on any bytes: no crash, no deep recursion, and what it reads back is what it would
// read again from the same entries written out (quoted, with \" and \\ escaped).
#include "fuzz_check.h"
#include "launchers/vdf_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using fuzz::Require;
using platform::wine::VdfEntry;

namespace {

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
    const std::optional<std::vector<VdfEntry>> entries = platform::wine::ParseVdf(text);
    const std::vector<std::string> libraries = platform::wine::LibraryFolderPaths(text);
    if (!entries) {
        Require(libraries.empty(), "text that is refused lists no library");
        return 0;
    }
    std::string written;
    Write(written, *entries);
    const std::optional<std::vector<VdfEntry>> again = platform::wine::ParseVdf(written);
    Require(again.has_value(), "the entries written out are read again");
    Require(Same(*entries, *again), "the entries written out read back the same");
    Require(platform::wine::LibraryFolderPaths(written) == libraries, "the same libraries are listed");
    return 0;
}
