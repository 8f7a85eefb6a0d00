#pragma once

#include "platform/files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// A throwaway Wine prefix in a temporary folder, made the current one through $WINEPREFIX for the
// fixture's lifetime: dosdevices/c: links to ../drive_c as Wine makes it. Removed with everything in it.
class TempPrefix {
public:
    TempPrefix();
    ~TempPrefix();
    TempPrefix(const TempPrefix&) = delete;
    TempPrefix& operator=(const TempPrefix&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Windows paths reach files through this prefix's drives.
    platform::FileSpace Space() const { return {root_.string()}; }
    std::filesystem::path DriveC() const { return root_ / "drive_c"; }

    // Writes system.reg: Wine's header (with #arch=win64 when `win64`) followed by `body` as it stands.
    void WriteSystemReg(std::string_view body, bool win64 = true) const;

    // Writes a system.reg whose game key (in the 32-bit view) holds "Folder" = `windowsFolder`.
    void SetGameFolder(std::string_view windowsFolder) const;

    // Makes C:\UT\System (as drive_c/UT/System), points the registry at C:\UT and returns the host folder.
    std::filesystem::path MakeSystemFolder() const;

private:
    std::filesystem::path root_;
    std::optional<std::string> savedPrefix_;
};

// Escapes a string for a quoted value in Wine's registry format.
std::string EscapeRegString(std::string_view text);

void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& file);

} // namespace test_support
