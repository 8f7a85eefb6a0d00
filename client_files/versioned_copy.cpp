#include "client_files/versioned_copy.h"

#include "platform/files.h"

namespace client_files {

namespace {

constexpr std::string_view kHeaderPrefix = "[KorboClient";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreak = "\r\n";

// Calls `onLine` for each line of `text` by the input text rules, without copying.
template <typename OnLine> void ForEachLine(std::string_view text, OnLine&& onLine) {
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            onLine(text.substr(start));
            return;
        }
        onLine(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

std::string_view WithoutByteOrderMark(std::string_view line, bool firstLine) {
    if (firstLine && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    return line;
}

// The header text from the prefix on, or an empty view when `line` is no client section header.
std::string_view HeaderPart(std::string_view line, bool firstLine) {
    line = WithoutByteOrderMark(line, firstLine);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || !line.substr(first).starts_with(kHeaderPrefix)) {
        return {};
    }
    return line.substr(first);
}

void AppendRewrittenLine(std::string& out, std::string_view line, std::string_view versionText,
                         bool firstLine) {
    const std::string_view header = HeaderPart(line, firstLine);
    if (header.empty()) {
        out += line;
        return;
    }
    if (firstLine && line.starts_with(kByteOrderMark)) {
        out += kByteOrderMark;
    }
    // The old version runs up to the first "." or "]"; whatever follows it is the section's own name.
    const std::string_view afterPrefix = header.substr(kHeaderPrefix.size());
    const std::size_t versionEnd = afterPrefix.find_first_of(".]");
    out += kHeaderPrefix;
    out += versionText;
    if (versionEnd != std::string_view::npos) {
        out += afterPrefix.substr(versionEnd);
    }
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

bool IsClientSectionHeader(std::string_view line, bool firstLine) {
    return !HeaderPart(line, firstLine).empty();
}

std::string RewriteLine(std::string_view line, std::string_view versionText, bool firstLine) {
    std::string out;
    AppendRewrittenLine(out, line, versionText, firstLine);
    return out;
}

std::string RewriteText(std::string_view source, std::string_view versionText) {
    std::string out;
    // Most files only gain a CR per line; one reservation avoids regrowing a large text.
    out.reserve(source.size() + source.size() / 16 + 64);
    bool firstLine = true;
    ForEachLine(source, [&](std::string_view line) {
        AppendRewrittenLine(out, line, versionText, firstLine);
        out += kLineBreak;
        firstLine = false;
    });
    return out;
}

bool CopyClientFile(const std::string& sourcePath, const std::string& targetPath,
                    const std::string& versionText) {
    std::string text = RewriteText(platform::ReadFileContents(sourcePath), versionText);
    platform::ReplaceFileContents(targetPath, text);
    return true;
}

} // namespace client_files
