#pragma once

#include <string>
#include <string_view>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

// Fixtures for the Windows suite: real folders and real registry keys, made and removed by the tests.
namespace win32_test {

// A new folder under the user's temporary folder, removed with everything in it (read-only entries too).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's Windows path, without a trailing backslash.
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "\\" + std::string(name); }

private:
    std::string path_;
};

// One registry value as a test writes it: type and raw bytes (for strings, the ANSI text with its NUL,
// or the UTF-16 text with its NUL when `wide`, written through the wide API).
struct RegValue {
    std::string name;
    DWORD type = REG_SZ;
    std::string bytes;
    bool wide = false;
};

RegValue StringValue(std::string_view name, std::string_view text, DWORD type = REG_SZ);
RegValue WideStringValue(std::string_view name, std::wstring_view text);

// A key under HKEY_LOCAL_MACHINE (or another root) that the test writes in the 32-bit and 64-bit views;
// every key it made is deleted again in both views. The code under test only reads.
class ScopedRegistryKey {
public:
    // `keyPath` without a leading backslash. Refuses (Usable() is false) when the key already exists in
    // either view, so that a real installation is never touched.
    explicit ScopedRegistryKey(std::string keyPath, HKEY root = HKEY_LOCAL_MACHINE);
    ~ScopedRegistryKey();
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    bool Usable() const { return usable_; }
    const std::string& KeyPath() const { return keyPath_; }

    // Creates the key in the view (KEY_WOW64_32KEY or KEY_WOW64_64KEY) and sets the values; throws on
    // failure.
    void Write(REGSAM view, const std::vector<RegValue>& values);
    void DeleteValue(REGSAM view, const std::string& name);

private:
    HKEY root_;
    std::string keyPath_;
    struct MadeKey {
        REGSAM view;
        std::string path;
    };
    std::vector<MadeKey> created_; // keys made by the test, each after its parent
    bool usable_;
};

bool KeyExists(const std::string& keyPath, REGSAM view, HKEY root = HKEY_LOCAL_MACHINE);

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
// The same through the wide API, for names that no ANSI code page need hold.
void WriteBytes(const std::wstring& path, std::string_view bytes);
std::string ReadBytes(const std::wstring& path);

// UTF-8 and UTF-16, converted without the ANSI code page.
std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// Names in `folder` (without "." and ".."), sorted by bytes.
std::vector<std::string> EntryNames(const std::string& folder);

DWORD Attributes(const std::string& path);
void SetAttributes(const std::string& path, DWORD attributes);

} // namespace win32_test
