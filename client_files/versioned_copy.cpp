#include "client_files/versioned_copy.h"

#include "platform/files.h"

#include <cstring>

namespace client_files {

namespace {

constexpr std::string_view kHeaderPrefix = "[KorboClient";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreak = "\r\n";

// The text as the copy sees it: it ends at its first NUL.
std::string_view BeforeNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Calls `onLine(line, breakLength)` for each line of `text` (already cut at its NUL) by the input text
// rules, without copying; breakLength is 2 for CR LF, 1 for a lone CR or LF and 0 at the end of the text.
// memchr is vectorised, so finding the next LF and then a CR before it is far faster than testing each
// byte for both. The LF found is kept until passed: a text of lone CRs is scanned for LF only once.
template <typename OnLine> void ForEachLine(std::string_view text, OnLine&& onLine) {
    const char* start = text.data();
    const char* const end = start + text.size();
    const char* lf = nullptr; // the first LF at or after `start`, or `end`; unknown until searched
    while (start < end) {
        if (lf == nullptr || lf < start) {
            const void* found = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
            lf = found != nullptr ? static_cast<const char*>(found) : end;
        }
        const auto* cr =
            static_cast<const char*>(std::memchr(start, '\r', static_cast<std::size_t>(lf - start)));
        if (cr == nullptr) {
            onLine(std::string_view(start, static_cast<std::size_t>(lf - start)), lf == end ? 0U : 1U);
            start = lf == end ? end : lf + 1;
        } else {
            const bool crLf = lf != end && cr + 1 == lf;
            onLine(std::string_view(start, static_cast<std::size_t>(cr - start)), crLf ? 2U : 1U);
            start = crLf ? lf + 1 : cr + 1;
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

// True for a client section header. A header starts with "[", a blank or (first line only) a
// byte-order mark, so most lines are settled by their first byte.
bool IsHeaderLine(std::string_view line, bool firstLine) {
    const bool mayBeHeader =
        firstLine || (!line.empty() && (line[0] == '[' || line[0] == ' ' || line[0] == '\t'));
    return mayBeHeader && !HeaderPart(line, firstLine).empty();
}

// True when the copy writes the line just as it stands in the source, break included.
bool StaysAsItIs(bool header, std::size_t breakLength) {
    return !header && breakLength == kLineBreak.size();
}

// Appends the bytes from `run` up to `line` as they are, then the line as the copy writes it; returns
// where the next run of lines that stay as they are begins.
const char* AppendUpToChangedLine(std::string& out, const char* run, std::string_view line,
                                  std::size_t breakLength, bool header, std::string_view versionText,
                                  bool firstLine) {
    out.append(run, line.data());
    if (header) {
        AppendRewrittenLine(out, line, versionText, firstLine);
    } else {
        out += line;
    }
    out += kLineBreak;
    return line.data() + line.size() + breakLength;
}

// Most files only gain a CR per line; one reservation avoids regrowing a large text.
std::size_t ReservedSize(std::size_t sourceSize) {
    return sourceSize + sourceSize / 16 + 64;
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(BeforeNul(text), [&](std::string_view line, std::size_t) { lines.push_back(line); });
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
    source = BeforeNul(source);
    std::string out;
    out.reserve(ReservedSize(source.size()));
    // Lines that stay as they are go out in runs, one append per run.
    const char* run = source.data();
    bool firstLine = true;
    ForEachLine(source, [&](std::string_view line, std::size_t breakLength) {
        const bool header = IsHeaderLine(line, firstLine);
        if (!StaysAsItIs(header, breakLength)) {
            run = AppendUpToChangedLine(out, run, line, breakLength, header, versionText, firstLine);
        }
        firstLine = false;
    });
    out.append(run, source.data() + source.size());
    return out;
}

// The copy is built over the text's own bytes for as long as it does not overtake the part not yet read,
// which holds for the usual file (CR LF breaks, a version as long as the old one): a large file is then held
// once, not twice, and the lines that stay as they are are not even moved. From the first line that would
// overtake it, the rest goes to a new text as in RewriteText.
std::string RewriteTextInPlace(std::string text, std::string_view versionText) {
    const std::string_view source = BeforeNul(text);
    char* const base = text.data();
    std::size_t written = 0;   // the copy so far is text[0, written)
    std::string spill;         // the copy, once it no longer fits in front of the unread text
    const char* run = nullptr; // once the copy is in `spill`: the unchanged bytes not yet appended
    std::string changed;
    bool firstLine = true;
    ForEachLine(source, [&](std::string_view line, std::size_t breakLength) {
        const bool header = IsHeaderLine(line, firstLine);
        if (run != nullptr) {
            if (!StaysAsItIs(header, breakLength)) {
                run = AppendUpToChangedLine(spill, run, line, breakLength, header, versionText, firstLine);
            }
        } else if (StaysAsItIs(header, breakLength)) {
            const std::size_t size = line.size() + breakLength;
            if (base + written != line.data()) {
                std::memmove(base + written, line.data(), size);
            }
            written += size;
        } else {
            changed.clear();
            AppendUpToChangedLine(changed, line.data(), line, breakLength, header, versionText, firstLine);
            const auto lineEnd = static_cast<std::size_t>(line.data() - base) + line.size() + breakLength;
            if (written + changed.size() <= lineEnd) {
                changed.copy(base + written, changed.size());
                written += changed.size();
            } else {
                spill.reserve(ReservedSize(source.size()));
                spill.append(base, written);
                spill += changed;
                run = base + lineEnd;
            }
        }
        firstLine = false;
    });
    if (run != nullptr) {
        spill.append(run, source.data() + source.size());
        return spill;
    }
    text.resize(written);
    return text;
}

bool CopyClientFile(const platform::FileSpace& files, const std::string& sourcePath,
                    const std::string& targetPath, const std::string& versionText) {
    const std::string text = RewriteTextInPlace(platform::ReadFileContents(files, sourcePath), versionText);
    platform::ReplaceFileContents(files, targetPath, text);
    return true;
}

} // namespace client_files
