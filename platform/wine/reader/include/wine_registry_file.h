#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The most keys one pass looks up: a lookup asks for two (the 32-bit view and the plain key).
inline constexpr std::size_t kMaxScanKeys = 4;

// One entry per key asked for, held in place rather than on the heap: a pass is made per file and
// lookup, and a fuzzer makes thousands a second.
template <typename T> class PerKey {
public:
    explicit PerKey(std::size_t count = 0) : count_(count) {}

    std::size_t size() const { return count_; }
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }
    T& front() { return items_[0]; }
    T& back() { return items_[count_ - 1]; }

private:
    std::array<T, kMaxScanKeys> items_{};
    std::size_t count_ = 0;
};

// What one pass over a registry file found.
struct RegistryScan {
    bool win64 = false;                     // the file declares a 64-bit prefix (#arch=win64)
    PerKey<std::optional<RegValue>> values; // per key asked for: the value, when that key holds it
    PerKey<bool> keysFound;                 // per key asked for: the key exists (or a subkey of it)
};

// Looks `valueName` up in each of `keyPaths` (at most kMaxScanKeys, else std::invalid_argument) in one
// pass over `fileText`. Paths are relative to the file's root ("Software\\X", no "HKEY_LOCAL_MACHINE"),
// components separated by backslashes; paths and names are UTF-8 and match ignoring ASCII case; ""
// names the default value (@). A text whose first line is not Wine's header holds nothing. The last
// line for a value wins, as when Wine loads the file. Held whole, the text is passed over from key line
// to key line where a line alone shows its key not asked for; the answer is the same as read in pieces.
RegistryScan ScanRegistryText(std::string_view fileText, std::span<const std::string_view> keyPaths,
                              std::string_view valueName);

// The same with a value name of its own for each key, as ScanRegistryValues.
RegistryScan ScanRegistryTextValues(std::string_view fileText, std::span<const std::string_view> keyPaths,
                                    std::span<const std::string_view> valueNames);

// The same for a file read piece by piece, through a small buffer that is reused: a 50 MB file is
// never held whole.
RegistryScan ScanRegistry(const ByteSource& file, std::span<const std::string_view> keyPaths,
                          std::string_view valueName);

// The same with a value name of its own for each key (`valueNames` as many as `keyPaths`, else
// std::invalid_argument): lookups of different values in one file share one pass.
RegistryScan ScanRegistryValues(const ByteSource& file, std::span<const std::string_view> keyPaths,
                                std::span<const std::string_view> valueNames);

// The value `valueName` of the key `keyPath`, when the file holds it (see ScanRegistryText).
std::optional<RegValue> FindRegistryValue(std::string_view fileText, std::string_view keyPath,
                                          std::string_view valueName);

// Whether the file declares a 64-bit prefix (#arch=win64); without #arch Wine takes it for 32-bit.
bool DeclaresWin64(std::string_view fileText);

// Takes the next component off the front of a key path; "" once none is left. The empty components that
// doubled or outer backslashes leave are passed over.
std::string_view NextKeyComponent(std::string_view& path);

// Whether two key path components (UTF-8) name the same key, compared as the scan compares them.
bool SameKeyName(std::string_view a, std::string_view b);

// String data (UTF-16LE, an odd trailing byte ignored) as UTF-8, cut at its first NUL. An unpaired
// surrogate becomes U+FFFD.
std::string RegStringToUtf8(std::string_view data);

} // namespace platform::wine
