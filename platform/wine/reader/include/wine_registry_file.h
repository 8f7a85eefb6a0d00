#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads values out of the text of a Wine registry file (system.reg and its siblings) the way wineserver
// loads it, without building the tree: one pass over the text that parses only the keys asked for.
namespace platform::wine {

// Registry value types, numbered as Windows numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// A value as the registry hands it out: its type and its raw bytes. String data is UTF-16LE with its
// terminating NUL, a DWORD is 4 little-endian bytes.
struct RegValue {
    std::uint32_t type = kRegNone;
    std::string data;

    bool operator==(const RegValue&) const = default;
};

// Hands out the next bytes of a file: fills the front of `buffer` and returns how many, 0 at the end.
using ByteSource = std::function<std::size_t(std::span<char> buffer)>;

// What one pass over a registry file found.
struct RegistryScan {
    bool win64 = false;                          // the file declares a 64-bit prefix (#arch=win64)
    std::vector<std::optional<RegValue>> values; // per key asked for: the value, when that key holds it
    std::vector<bool> keysFound;                 // per key asked for: the key exists (or a subkey of it)
};

// Looks `valueName` up in each of `keyPaths` in one pass over `fileText`. Paths are relative to the
// file's root ("Software\\X", no "HKEY_LOCAL_MACHINE"), components separated by backslashes; paths and
// names are UTF-8 and match ignoring ASCII case; "" names the default value (@). A text whose first
// line is not Wine's header holds nothing. The last line for a value wins, as when Wine loads the file.
RegistryScan ScanRegistryText(std::string_view fileText, std::span<const std::string> keyPaths,
                              std::string_view valueName);

// The same for a file read piece by piece, through a small buffer that is reused: a 50 MB file is
// never held whole.
RegistryScan ScanRegistry(const ByteSource& file, std::span<const std::string> keyPaths,
                          std::string_view valueName);

// The value `valueName` of the key `keyPath`, when the file holds it (see ScanRegistryText).
std::optional<RegValue> FindRegistryValue(std::string_view fileText, std::string_view keyPath,
                                          std::string_view valueName);

// Whether the file declares a 64-bit prefix (#arch=win64); without #arch Wine takes it for 32-bit.
bool DeclaresWin64(std::string_view fileText);

// The components of a key path, without the empty ones that doubled or outer backslashes leave.
std::vector<std::string_view> SplitKeyPath(std::string_view path);

// Whether two key path components (UTF-8) name the same key, compared as the scan compares them.
bool SameKeyName(std::string_view a, std::string_view b);

// String data (UTF-16LE, an odd trailing byte ignored) as UTF-8, cut at its first NUL. An unpaired
// surrogate becomes U+FFFD.
std::string RegStringToUtf8(std::string_view data);

} // namespace platform::wine
