/*
 * Builds a minimal Wine prefix on disk, points WINEPREFIX at it, and on destruction restores the
 * variable and deletes the folder. The registry helpers build on one another: MakeSystemFolder
 * calls SetGameFolder, which escapes the path and has WriteSystemReg replace the whole system.reg.
 * The variable belongs to the process, so nested prefixes must end in reverse order of creation.
 */
#include "temp_prefix.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace test_support {

namespace fs = std::filesystem;

namespace {

fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "korbo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

// Tests make files and folders read-only; give the owner access back so that all of it can go.
void MakeRemovable(const fs::path& root) {
    std::error_code ec;
    // The root comes first because a folder must be readable and searchable before it can be
    // listed. In the loop likewise, each folder gets its rights back before increment descends
    // into it.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Changing permissions through a link would alter its target, which may lie outside the
        // prefix.
        if (!it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
}

} // namespace

TempPrefix::TempPrefix() : root_(MakeTempFolder()) {
    // An empty optional means the variable was unset, which the destructor must tell apart from
    // one set to "".
    if (const char* saved = std::getenv("WINEPREFIX")) {
        savedPrefix_ = saved;
    }
    fs::create_directories(root_ / "drive_c");
    fs::create_directories(root_ / "dosdevices");
    // The target is resolved from dosdevices, not from the current folder, so it leads to
    // root_/drive_c.
    fs::create_directory_symlink("../drive_c", root_ / "dosdevices" / "c:");
    setenv("WINEPREFIX", root_.c_str(), 1);
}

TempPrefix::~TempPrefix() {
    if (savedPrefix_) {
        setenv("WINEPREFIX", savedPrefix_->c_str(), 1);
    } else {
        unsetenv("WINEPREFIX");
    }
    MakeRemovable(root_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TempPrefix::WriteSystemReg(std::string_view body, bool win64) const {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    if (win64) {
        text += "#arch=win64\n";
    }
    text += '\n';
    text += body;
    WriteBytes(root_ / "system.reg", text);
}

// For C:\UT the file's line reads "Folder"="C:\\UT". A second call replaces the first key, as the
// file is written anew.
void TempPrefix::SetGameFolder(std::string_view windowsFolder) const {
    WriteSystemReg("[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament] "
                   "1740266400\n#time=1db85804b37eb22\n\"Folder\"=\"" +
                   EscapeRegString(windowsFolder) + "\"\n");
}

fs::path TempPrefix::MakeSystemFolder() const {
    fs::path system = DriveC() / "UT" / "System";
    fs::create_directories(system);
    SetGameFolder("C:\\UT");
    return system;
}

// Puts a backslash before each backslash and quote and copies the rest, so C:\UT becomes C:\\UT.
std::string EscapeRegString(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Replaces any earlier content. The parent folder must exist, as ofstream creates none.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace test_support
