#pragma once

#include <cstddef>
#include <optional>
#include <string>

// How a Windows path names its storage, from its spelling alone: the rules the walk over the local disks
// and the judging of a link's target share.
namespace platform::places {

// The storage a path's spelling names, and the path below it.
struct PathStart {
    enum class Kind {
        Drive,   // "D:", also spelled "\\?\D:\"
        Share,   // "\\SERVER\SHARE", also spelled "\\?\UNC\server\share\" and "//server/share/"
        Volume,  // "\\?\VOLUME{...}\": a volume by its name, mounted at a letter, a folder or nowhere
        Device,  // "\\?\GLOBALROOT" and other names of the object namespace
        Relative // no storage named: relative to the current folder or drive
    };
    Kind kind = Kind::Relative;
    // In capitals, since Windows compares these names without case; "" for Relative.
    std::wstring root;
    // Below the root, with backslashes and without a leading one.
    std::wstring rest;
};

PathStart StartOf(std::wstring path);

// Where a link's reparse data leads: a symbolic link's or a junction's (mount point's) substitute name, in
// a Win32 spelling ("C:\...", "\\server\share\...", "\\?\Volume{...}\..."); `relative` when a symbolic link
// names it relative to the link's folder ("..\x", or "\x" from the link's drive root). Nullopt for other
// kinds of reparse point, data cut short, and names the Win32 spellings cannot hold ("\Device\...").
struct LinkTarget {
    std::wstring path;
    bool relative = false;
};

std::optional<LinkTarget> ReparseTarget(const unsigned char* data, std::size_t size);

// `text` in capitals, as the file systems and SMB compare names (Unicode, not only ASCII).
std::wstring Capitals(std::wstring text);

} // namespace platform::places
