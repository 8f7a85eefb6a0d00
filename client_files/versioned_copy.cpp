#include "client_files/versioned_copy.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "text_units.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace client_files {

namespace {

using text_units::Bytes;
using text_units::Utf16Le;

// The text as the copy sees it: it ends at its first NUL.
template <typename Units> std::string_view BeforeNul(std::string_view text) {
    const char* nul = Units::Find(text.data(), text.data() + text.size(), '\0');
    return text.substr(0, static_cast<std::size_t>(nul - text.data()));
}

// Calls `onLine(line, breakLength)` for each line of `text` (already cut at its NUL) by the input text
// rules, without copying; breakLength is the bytes of a CR LF, of a lone CR or LF, or 0 at the end of the
// text. Finding the next LF and then a CR before it is far faster than testing each unit for both. The LF
// found is kept until passed: a text of lone CRs is scanned for LF only once.
template <typename Units, typename OnLine> void ForEachLine(std::string_view text, OnLine&& onLine) {
    constexpr std::size_t kUnit = Units::kUnit;
    const char* start = text.data();
    const char* const end = start + text.size();
    const char* lf = nullptr; // the first LF at or after `start`, or `end`; unknown until searched
    while (start < end) {
        if (lf == nullptr || lf < start) {
            lf = Units::Find(start, end, '\n');
        }
        const char* cr = Units::Find(start, lf, '\r');
        if (cr == lf) {
            onLine(std::string_view(start, static_cast<std::size_t>(lf - start)), lf == end ? 0U : kUnit);
            start = lf == end ? end : lf + kUnit;
        } else {
            const bool crLf = lf != end && cr + kUnit == lf;
            onLine(std::string_view(start, static_cast<std::size_t>(cr - start)), crLf ? 2 * kUnit : kUnit);
            start = crLf ? lf + kUnit : cr + kUnit;
        }
    }
}

template <typename Units> bool IsBlank(const char* unit) {
    return Units::Is(unit, ' ') || Units::Is(unit, '\t');
}

// The header text from the prefix on, or an empty view when `line` is no client section header.
template <typename Units> std::string_view HeaderPart(std::string_view line, bool firstLine) {
    if (firstLine && line.starts_with(Units::kMark)) {
        line.remove_prefix(Units::kMark.size());
    }
    const char* first = line.data();
    const char* const end = first + line.size();
    while (first < end && IsBlank<Units>(first)) {
        first += Units::kUnit;
    }
    const std::string_view rest(first, static_cast<std::size_t>(end - first));
    return rest.starts_with(Units::kHeaderPrefix) ? rest : std::string_view();
}

template <typename Units>
void AppendRewrittenLine(std::string& out, std::string_view line, std::string_view versionText,
                         bool firstLine) {
    const std::string_view header = HeaderPart<Units>(line, firstLine);
    if (header.empty()) {
        out += line;
        return;
    }
    if (firstLine && line.starts_with(Units::kMark)) {
        out += Units::kMark;
    }
    // The old version runs up to the first "." or "]"; whatever follows it is the section's own name.
    const char* versionEnd = header.data() + Units::kHeaderPrefix.size();
    const char* const end = header.data() + header.size();
    while (versionEnd < end && !Units::Is(versionEnd, '.') && !Units::Is(versionEnd, ']')) {
        versionEnd += Units::kUnit;
    }
    out += Units::kHeaderPrefix;
    Units::AppendAscii(out, versionText);
    out.append(versionEnd, end);
}

// True for a client section header. A header starts with "[", a blank or (first line only) a
// byte-order mark, so most lines are settled by their first unit.
template <typename Units> bool IsHeaderLine(std::string_view line, bool firstLine) {
    const bool mayBeHeader =
        firstLine || (!line.empty() && (Units::Is(line.data(), '[') || IsBlank<Units>(line.data())));
    return mayBeHeader && !HeaderPart<Units>(line, firstLine).empty();
}

// True when the copy writes the line just as it stands in the source, break included.
template <typename Units> bool StaysAsItIs(bool header, std::size_t breakLength) {
    return !header && breakLength == Units::kLineBreak.size();
}

// Appends the bytes from `run` up to `line` as they are, then the line as the copy writes it; returns
// where the next run of lines that stay as they are begins.
template <typename Units>
const char* AppendUpToChangedLine(std::string& out, const char* run, std::string_view line,
                                  std::size_t breakLength, bool header, std::string_view versionText,
                                  bool firstLine) {
    out.append(run, line.data());
    if (header) {
        AppendRewrittenLine<Units>(out, line, versionText, firstLine);
    } else {
        out += line;
    }
    out += Units::kLineBreak;
    return line.data() + line.size() + breakLength;
}

// Most files only gain a CR per line; one reservation avoids regrowing a large text.
std::size_t ReservedSize(std::size_t sourceSize) {
    return sourceSize + sourceSize / 16 + 64;
}

// The copy of `file` whose text starts at `textStart`; what stands before it (a UTF-16 file's mark) is kept.
template <typename Units>
std::string RewriteFrom(std::string_view file, std::size_t textStart, std::string_view versionText) {
    const std::string_view source = BeforeNul<Units>(file.substr(textStart));
    std::string out;
    out.reserve(ReservedSize(file.size()));
    out += file.substr(0, textStart);
    // Lines that stay as they are go out in runs, one append per run.
    const char* run = source.data();
    bool firstLine = true;
    ForEachLine<Units>(source, [&](std::string_view line, std::size_t breakLength) {
        const bool header = IsHeaderLine<Units>(line, firstLine);
        if (!StaysAsItIs<Units>(header, breakLength)) {
            run = AppendUpToChangedLine<Units>(out, run, line, breakLength, header, versionText, firstLine);
        }
        firstLine = false;
    });
    out.append(run, source.data() + source.size());
    return out;
}

// The copy is built over the text's own bytes for as long as it does not overtake the part not yet read,
// which holds for the usual file (CR LF breaks, a version as long as the old one): a large file is then held
// once, not twice, and the lines that stay as they are are not even moved. From the first line that would
// overtake it, the rest goes to a new text as in RewriteFrom.
template <typename Units>
std::string RewriteFromInPlace(std::string text, std::size_t textStart, std::string_view versionText) {
    const std::string_view source = BeforeNul<Units>(std::string_view(text).substr(textStart));
    char* const base = text.data();
    std::size_t written = textStart; // the copy so far is text[0, written)
    std::string spill;               // the copy, once it no longer fits in front of the unread text
    const char* run = nullptr;       // once the copy is in `spill`: the unchanged bytes not yet appended
    std::string changed;
    bool firstLine = true;
    ForEachLine<Units>(source, [&](std::string_view line, std::size_t breakLength) {
        const bool header = IsHeaderLine<Units>(line, firstLine);
        if (run != nullptr) {
            if (!StaysAsItIs<Units>(header, breakLength)) {
                run = AppendUpToChangedLine<Units>(spill, run, line, breakLength, header, versionText,
                                                   firstLine);
            }
        } else if (StaysAsItIs<Units>(header, breakLength)) {
            const std::size_t size = line.size() + breakLength;
            if (base + written != line.data()) {
                std::memmove(base + written, line.data(), size);
            }
            written += size;
        } else {
            changed.clear();
            AppendUpToChangedLine<Units>(changed, line.data(), line, breakLength, header, versionText,
                                         firstLine);
            const auto lineEnd = static_cast<std::size_t>(line.data() - base) + line.size() + breakLength;
            if (written + changed.size() <= lineEnd) {
                changed.copy(base + written, changed.size());
                written += changed.size();
            } else {
                spill.reserve(ReservedSize(text.size()));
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

// A UTF-16 file's text starts after its mark and is whole units; a last odd byte is no part of it.
std::size_t Utf16TextStart(std::string_view file) {
    return std::min(file.size(), Utf16Le::kMark.size());
}
std::string_view WholeUnits(std::string_view file) {
    return file.substr(0, file.size() & ~std::size_t{1});
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine<Bytes>(BeforeNul<Bytes>(text),
                       [&](std::string_view line, std::size_t) { lines.push_back(line); });
    return lines;
}

bool IsClientSectionHeader(std::string_view line, bool firstLine) {
    return !HeaderPart<Bytes>(line, firstLine).empty();
}

std::string RewriteLine(std::string_view line, std::string_view versionText, bool firstLine) {
    std::string out;
    AppendRewrittenLine<Bytes>(out, line, versionText, firstLine);
    return out;
}

std::string RewriteText(std::string_view source, std::string_view versionText) {
    return RewriteFrom<Bytes>(source, 0, versionText);
}

std::string RewriteTextInPlace(std::string text, std::string_view versionText) {
    return RewriteFromInPlace<Bytes>(std::move(text), 0, versionText);
}

SourceEncoding EncodingOf(std::string_view file) {
    if (file.starts_with("\xFE\xFF")) {
        return SourceEncoding::Utf16BigEndian;
    }
    if (file.starts_with(Utf16Le::kMark)) {
        return file.size() % 2 == 0 ? SourceEncoding::Utf16Le : SourceEncoding::Utf16OddLength;
    }
    return SourceEncoding::EightBit;
}

std::string RewriteUtf16Text(std::string_view file, std::string_view versionText) {
    file = WholeUnits(file);
    return RewriteFrom<Utf16Le>(file, Utf16TextStart(file), versionText);
}

std::string RewriteUtf16TextInPlace(std::string file, std::string_view versionText) {
    file.resize(WholeUnits(file).size());
    const std::size_t textStart = Utf16TextStart(file);
    return RewriteFromInPlace<Utf16Le>(std::move(file), textStart, versionText);
}

bool CopyClientFile(const platform::FileSpace& files, const std::string& sourcePath,
                    const std::string& targetPath, const std::string& versionText) {
    std::string file = platform::ReadFileContents(files, sourcePath);
    std::string text;
    switch (EncodingOf(file)) {
    case SourceEncoding::EightBit:
        text = RewriteTextInPlace(std::move(file), versionText);
        break;
    case SourceEncoding::Utf16Le:
        text = RewriteUtf16TextInPlace(std::move(file), versionText);
        break;
    case SourceEncoding::Utf16BigEndian:
        throw platform::EEncodingError("Cannot read UTF-16 big-endian file " + sourcePath);
    case SourceEncoding::Utf16OddLength:
        throw platform::EEncodingError("Cannot read file " + sourcePath + ": its UTF-16 text is cut short");
    }
    platform::ReplaceFileContents(files, targetPath, text);
    return true;
}

} // namespace client_files
