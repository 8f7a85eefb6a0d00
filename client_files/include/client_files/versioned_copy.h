#pragma once

#include "platform/files.h"

#include <string>
#include <string_view>
#include <vector>

namespace client_files {

// Writes the target as a copy of the source whose client section headers carry `versionText`, with a
// CR LF after every line. Returns true once the target is written; failures are exceptions
// (platform::EFOpenError for the source, platform::EFCreateError or platform::EWriteError for the
// target, which is then left as it was). Source and target may be the same file.
bool CopyClientFile(const platform::FileSpace& files, const std::string& sourcePath,
                    const std::string& targetPath, const std::string& versionText);

// The text rules of the copy, apart for testing and fuzzing.

// Splits `text` into lines: it ends at its first NUL; CR LF, a lone CR and a lone LF each end a line;
// a break at the very end starts no further line. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// True when `line` is a client section header: only spaces and tabs stand before "[KorboClient".
// On the first line a UTF-8 byte-order mark may precede them.
bool IsClientSectionHeader(std::string_view line, bool firstLine);

// The line with its header version replaced by `versionText` when it is a client section header
// (leading blanks dropped, a byte-order mark on the first line kept), otherwise the line unchanged.
std::string RewriteLine(std::string_view line, std::string_view versionText, bool firstLine);

// The whole copied text: every line of `source`, rewritten, followed by CR LF.
std::string RewriteText(std::string_view source, std::string_view versionText);

// RewriteText on a text handed over, as CopyClientFile runs it: the copy is built in the text's own buffer
// where it fits, so that a large file is held once. Gives the same bytes as RewriteText.
std::string RewriteTextInPlace(std::string text, std::string_view versionText);

} // namespace client_files
