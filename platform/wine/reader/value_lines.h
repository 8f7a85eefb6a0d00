#pragma once

#include "line_reader.h"
#include "wine_registry_file.h"

#include <optional>
#include <string>
#include <string_view>

// The value lines of a registry file: "name"=data or @=data, the data a string, a DWORD or a list of hex
// bytes that may go on over the following lines (a backslash at the end of a line continues it).
namespace platform::wine {

// Reads a value line (at its '"' or '@'), with the lines its data continues on, and gives its value when
// its name is `wantedName` (UTF-16, matched ignoring ASCII case); nullopt for another name or a malformed
// one. Malformed data leaves the value empty (REG_NONE, no bytes), as Wine does.
std::optional<RegValue> ReadValue(Cursor line, LineReader& lines, std::u16string_view wantedName);

// Reads a comma-separated byte list with the lines it continues on. False when it is malformed.
// `bytes` may be null when the list is only stepped over.
bool ReadHexList(Cursor line, LineReader& lines, std::string* bytes);

// Whether the last of `text`'s lines (whole lines, the first no continuation) hands over to the next
// line as the continuation of a hex list.
bool LastLineContinues(std::string_view text);

} // namespace platform::wine
