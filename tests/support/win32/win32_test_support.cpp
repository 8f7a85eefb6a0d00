/*
 * Gives Windows tests temporary folders, registry keys that are removed again, and helpers for
 * file bytes, attributes and text encodings. ScopedRegistryKey first checks that its key is absent
 * from both registry views, then notes every key a Write is about to add, and its destructor
 * deletes those in reverse. Failures in set-up are thrown as exceptions, while the destructors
 * clean up as far as they can and ignore errors.
 */
#include "win32_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace win32_test {

namespace fs = std::filesystem;

namespace {

// Call it straight after the failed function, since a further API call may replace the thread's
// last error.
std::string LastErrorText(const std::string& what) {
    return what + " failed, error " + std::to_string(GetLastError());
}

// Owns one registry handle and closes it on every way out of a scope, exceptions included. Copying
// is off because two owners would close the same handle twice. Out is meant for a single open
// call, as it does not close a handle already held.
class Key {
public:
    Key() = default;
    ~Key() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Lists a key and its parents, shallowest first: Software\A\B gives Software, Software\A and
// Software\A\B. The clean-up relies on this order when it walks backwards.
std::vector<std::string> PathPrefixes(const std::string& keyPath) {
    std::vector<std::string> prefixes;
    for (std::size_t at = keyPath.find('\\'); at != std::string::npos; at = keyPath.find('\\', at + 1)) {
        prefixes.push_back(keyPath.substr(0, at));
    }
    prefixes.push_back(keyPath);
    return prefixes;
}

} // namespace

TempFolder::TempFolder() {
    char base[MAX_PATH + 1] = {};
    if (GetTempPathA(sizeof base, base) == 0) {
        throw std::runtime_error(LastErrorText("GetTempPathA"));
    }
    // The process id keeps test programs running side by side apart, and the counter keeps folders
    // within one program apart. A folder left by an earlier process with the same id only costs
    // another turn of the loop.
    static unsigned counter = 0;
    for (;;) {
        path_ = std::string(base) + "korbo-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter++);
        if (CreateDirectoryA(path_.c_str(), nullptr) != 0) {
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error(LastErrorText("CreateDirectoryA " + path_));
        }
    }
}

TempFolder::~TempFolder() {
    // Read-only entries cannot be deleted; give them normal attributes first.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The wide call also reaches names that the ANSI code page cannot express.
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // The error_code overload does not throw for a file system error, which matters in a
    // destructor.
    fs::remove_all(path_, ec);
}

// Registry strings are stored with their terminating zero, so it is appended as a real character
// and counts in the size: "abc" becomes 4 bytes.
RegValue StringValue(std::string_view name, std::string_view text, DWORD type) {
    return RegValue{std::string(name), type, std::string(text) + '\0'};
}

RegValue WideStringValue(std::string_view name, std::wstring_view text) {
    const std::wstring terminated = std::wstring(text) + L'\0';
    const auto* bytes = reinterpret_cast<const char*>(terminated.data());
    // The size is in bytes, not characters: L"ab" with its terminator is 3 units of 2 bytes, so 6.
    return RegValue{std::string(name), REG_SZ, std::string(bytes, terminated.size() * sizeof(wchar_t)), true};
}

// `view` selects the 32-bit or 64-bit side of the registry. Any failure to open the key for
// reading gives false.
bool KeyExists(const std::string& keyPath, REGSAM view, HKEY root) {
    Key key;
    return RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ | view, key.Out()) == ERROR_SUCCESS;
}

ScopedRegistryKey::ScopedRegistryKey(std::string keyPath, HKEY root)
    : root_(root), keyPath_(std::move(keyPath)),
      usable_(!KeyExists(keyPath_, KEY_WOW64_32KEY, root_) && !KeyExists(keyPath_, KEY_WOW64_64KEY, root_)) {}

ScopedRegistryKey::~ScopedRegistryKey() {
    // Deepest first: a key with sub-keys cannot be deleted.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        // Only keys recorded by Write are deleted, so parents that were there before stay. The
        // view must be the one the key was created in, and a key's values go with it.
        RegDeleteKeyExA(root_, it->path.c_str(), it->view, 0);
    }
}

void ScopedRegistryKey::Write(REGSAM view, const std::vector<RegValue>& values) {
    if (!usable_) {
        throw std::logic_error("the key " + keyPath_ + " belongs to someone else");
    }
    // This has to come before RegCreateKeyExA, which creates all missing parents in one call and
    // leaves no trace of which were new. If only Software exists, Software\A\B records Software\A
    // and Software\A\B. A second Write in the same view finds them present and records nothing.
    for (const std::string& path : PathPrefixes(keyPath_)) {
        if (!KeyExists(path, view, root_)) {
            created_.push_back({view, path});
        }
    }
    Key key;
    if (RegCreateKeyExA(root_, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, key.Out(),
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("RegCreateKeyExA " + keyPath_ + " failed");
    }
    for (const RegValue& value : values) {
        const auto* data = reinterpret_cast<const BYTE*>(value.bytes.data());
        const auto size = static_cast<DWORD>(value.bytes.size());
        // For string types the ANSI call converts the data from the code page to UTF-16, whereas
        // the wide call stores the bytes as given. Data that is already UTF-16 must therefore take
        // the wide one.
        const LONG result =
            value.wide ? RegSetValueExW(key.Get(), Utf16(value.name).c_str(), 0, value.type, data, size)
                       : RegSetValueExA(key.Get(), value.name.c_str(), 0, value.type, data, size);
        if (result != ERROR_SUCCESS) {
            throw std::runtime_error("RegSetValueEx " + value.name + " failed");
        }
    }
}

// A missing key and a missing value both throw, so a test cannot go on believing it removed
// something.
void ScopedRegistryKey::DeleteValue(REGSAM view, const std::string& name) {
    Key key;
    if (RegOpenKeyExA(root_, keyPath_.c_str(), 0, KEY_ALL_ACCESS | view, key.Out()) != ERROR_SUCCESS ||
        RegDeleteValueA(key.Get(), name.c_str()) != ERROR_SUCCESS) {
        throw std::runtime_error("RegDeleteValueA " + name + " failed");
    }
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    // Without binary mode the Windows runtime would write each "\n" as "\r\n".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadBytes(const std::string& path) {
    // In text mode "\r\n" would shrink to "\n" and a Ctrl-Z byte could end the reading early.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
    // Going through fs::path keeps the name in UTF-16; Utf8 serves only the error message.
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + Utf8(path));
    }
}

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + Utf8(path));
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring Utf16(std::string_view utf8) {
    // The first call, without a buffer, only measures; the second fills the string. As the input
    // length is given explicitly, no terminator is counted: the two bytes of "é" give a length of
    // 1. Empty input gives 0 and so an empty string.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

std::string Utf8(std::wstring_view utf16) {
    // Measures and then converts, like Utf16: a single "é" unit gives 2 bytes.
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                           0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), length,
                        nullptr, nullptr);
    return text;
}

std::vector<std::string> EntryNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified, so sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

DWORD Attributes(const std::string& path) {
    // A missing file gives INVALID_FILE_ATTRIBUTES instead of an exception.
    return GetFileAttributesA(path.c_str());
}

void SetAttributes(const std::string& path, DWORD attributes) {
    // Replaces the whole set, so flags to be kept must be passed again.
    if (SetFileAttributesA(path.c_str(), attributes) == 0) {
        throw std::runtime_error(LastErrorText("SetFileAttributesA " + path));
    }
}

} // namespace win32_test
