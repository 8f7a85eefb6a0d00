#include "windows_paths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform::places {

namespace {

// A symbolic link's flag for a target named relative to its folder (ntifs.h, which MinGW's headers lack).
constexpr std::uint32_t kSymlinkRelative = 1;

bool IsLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool StartsWithNoCase(const std::wstring& text, std::wstring_view start) {
    return text.size() >= start.size() &&
           Capitals(text.substr(0, start.size())) == Capitals(std::wstring(start));
}

std::wstring WithoutLeadingSlashes(std::wstring text) {
    text.erase(0, std::min(text.find_first_not_of(L'\\'), text.size()));
    return text;
}

// The first name of `text` and what follows it.
std::pair<std::wstring, std::wstring> FirstName(const std::wstring& text) {
    const std::size_t end = std::min(text.find(L'\\'), text.size());
    return {text.substr(0, end), WithoutLeadingSlashes(text.substr(end))};
}

PathStart Share(const std::wstring& text) {
    auto [server, below] = FirstName(WithoutLeadingSlashes(text));
    auto [share, rest] = FirstName(below);
    PathStart start{PathStart::Kind::Share, L"\\\\" + Capitals(server), std::move(rest)};
    if (!share.empty()) {
        start.root += L"\\" + Capitals(share);
    }
    return start;
}

// `text` begins with a drive letter and its colon.
PathStart Drive(const std::wstring& text) {
    return {PathStart::Kind::Drive, Capitals(text.substr(0, 2)), WithoutLeadingSlashes(text.substr(2))};
}

std::uint16_t Word(const unsigned char* at) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint32_t Long(const unsigned char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

std::wstring Capitals(std::wstring text) {
    if (!text.empty()) {
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                     text.data(), static_cast<int>(text.size()));
    }
    return text;
}

PathStart StartOf(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // "\\?\" passes the rest to the system unparsed, "\\.\" names a device; both lead into the same names.
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) {
        const std::wstring body = path.substr(4);
        if (StartsWithNoCase(body, L"UNC\\")) {
            return Share(body.substr(4));
        }
        if (body.size() >= 2 && IsLetter(body[0]) && body[1] == L':') {
            return Drive(body);
        }
        auto [name, rest] = FirstName(body);
        if (StartsWithNoCase(name, L"Volume{")) {
            return {PathStart::Kind::Volume, L"\\\\?\\" + Capitals(name) + L"\\", std::move(rest)};
        }
        return {PathStart::Kind::Device, L"\\\\?\\" + Capitals(name), std::move(rest)};
    }
    if (path.starts_with(L"\\\\")) {
        return Share(path.substr(2));
    }
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == L':') {
        return Drive(path);
    }
    return {PathStart::Kind::Relative, {}, std::move(path)};
}

std::optional<LinkTarget> ReparseTarget(const unsigned char* data, std::size_t size) {
    // REPARSE_DATA_BUFFER: the tag, the length of what follows the 8-byte header, then the offsets and
    // lengths in bytes of the substitute and the print name within the path buffer, which for a symbolic
    // link follows its flags.
    if (data == nullptr || size < 16) {
        return std::nullopt;
    }
    const std::uint32_t tag = Long(data);
    const std::size_t end = std::min<std::size_t>(8 + Word(data + 4), size);
    std::size_t names = 16;
    bool relative = false;
    if (tag == IO_REPARSE_TAG_SYMLINK) {
        if (end < 20) {
            return std::nullopt;
        }
        relative = (Long(data + 16) & kSymlinkRelative) != 0;
        names = 20;
    } else if (tag != IO_REPARSE_TAG_MOUNT_POINT) {
        return std::nullopt;
    }
    const std::size_t offset = Word(data + 8);
    const std::size_t length = Word(data + 10);
    if (length == 0 || length % 2 != 0 || names + offset + length > end) {
        return std::nullopt;
    }
    std::wstring name(length / 2, L'\0');
    std::memcpy(name.data(), data + names + offset, length);
    if (relative) {
        return LinkTarget{std::move(name), true};
    }
    // NT names: "\??\" is the folder of the Win32 names, where "UNC\" leads to the network's redirector.
    if (name.starts_with(L"\\??\\")) {
        name.erase(0, 4);
        if (StartsWithNoCase(name, L"UNC\\")) {
            return LinkTarget{L"\\\\" + name.substr(4)};
        }
        if (name.size() >= 2 && IsLetter(name[0]) && name[1] == L':') {
            return LinkTarget{std::move(name)};
        }
        return LinkTarget{L"\\\\?\\" + name};
    }
    if (name.starts_with(L"\\\\") || (name.size() >= 2 && IsLetter(name[0]) && name[1] == L':')) {
        return LinkTarget{std::move(name)};
    }
    return std::nullopt;
}

} // namespace platform::places
