#pragma once

#include <functional>
#include <string>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform::places {

// The file-system calls of the walk over the local disks, so that a test can lay out links and disks that
// Wine cannot make (it has no reparse points of its own, and every drive of its is a Unix link).
struct LinkCalls {
    // The attributes of the name itself: for a link, its own, without following it.
    std::function<DWORD(const std::wstring& path)> attributes;
    // The reparse data of a link, read without following it; false when it cannot be read.
    std::function<bool(const std::wstring& path, std::vector<unsigned char>& data)> reparseData;
    // The volume name ("\\?\Volume{...}\") of a drive's root ("C:\"); "" when it has none.
    std::function<std::wstring(const std::wstring& root)> volumeOf;
    // The device that a drive ("D:") or a volume ("\\?\VOLUME{...}\") stands for in the object namespace
    // ("\Device\HarddiskVolume3", "\Device\LanmanRedirector\;Z:..."), read without touching the drive; ""
    // when it names none, and always under Wine, whose drives are Unix links that may lead anywhere.
    std::function<std::wstring(const std::wstring& root)> deviceOf;
};

// The calls on the system's own files.
LinkCalls SystemLinkCalls();

} // namespace platform::places
