// The Windows-to-host path mapper on any text, against a small prefix made once per run: ".." never climbs
// above a drive's root, and for every drive but z: the result stays inside the folder the drive stands for.
#include "fuzz_check.h"
#include "wine_prefix.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

using fuzz::Require;
namespace fs = std::filesystem;

namespace {

// A prefix as Wine lays it out: c: a relative link to ../drive_c, d: an absolute link to a folder outside the
// prefix, z: the host's root, and e: a drive whose folder is gone. drive_c holds names that differ only in
// case, so the case-insensitive lookup has something to choose from.
class Prefix {
public:
    Prefix() {
        std::string pattern = (fs::temp_directory_path() / "korbo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        base_ = pattern;
        const fs::path prefix = base_ / "prefix";
        for (const char* folder : {"drive_c/UT/System", "drive_c/ut/system", "drive_c/Windows/System32",
                                   "drive_c/Program Files (x86)/a b [c]", "dosdevices"}) {
            fs::create_directories(prefix / folder);
        }
        fs::create_directories(base_ / "cdrom" / "Data");
        std::ofstream(prefix / "drive_c/UT/System/KorboClient222.ini") << "[KorboClient222.A]\r\n";
        fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
        fs::create_directory_symlink(base_ / "cdrom", prefix / "dosdevices/d:");
        fs::create_directory_symlink(base_ / "gone", prefix / "dosdevices/e:");
        fs::create_directory_symlink("/", prefix / "dosdevices/z:");
        path_ = prefix.string();
        cRoot_ = fs::canonical(prefix / "drive_c").string();
        dRoot_ = fs::canonical(base_ / "cdrom").string();
    }
    ~Prefix() {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;

    const std::string& Path() const { return path_; }

    // The host folder of a drive letter, "" where the mapping must fail, "/" for z:.
    std::string DriveFolder(char letter) const {
        switch (letter | 0x20) {
        case 'c':
            return cRoot_;
        case 'd':
            return dRoot_;
        case 'z':
            return "/";
        default:
            return {};
        }
    }

private:
    fs::path base_;
    std::string path_;
    std::string cRoot_;
    std::string dRoot_;
};

const Prefix* thePrefix = nullptr;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool Inside(const fs::path& path, const std::string& folder) {
    const std::string normal = path.lexically_normal().string();
    return normal == folder || normal.starts_with(folder + "/") || (folder == "/" && normal.starts_with("/"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const Prefix prefix;
    thePrefix = &prefix;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view windowsPath(reinterpret_cast<const char*>(data), size);
    const std::string host = platform::wine::ToHostPath(windowsPath, thePrefix->Path());

    // The system calls see a path only up to a NUL, so that is what counts everywhere below.
    const std::string_view seen(host.c_str());
    if (windowsPath.starts_with('/')) {
        Require(seen == windowsPath.substr(0, windowsPath.find('\0')), "a host path is returned as it is");
        return 0;
    }
    if (windowsPath.size() < 2 || !IsAsciiLetter(windowsPath[0]) || windowsPath[1] != ':') {
        Require(host.empty(), "a path without a drive maps to nothing");
        return 0;
    }
    const std::string folder = thePrefix->DriveFolder(windowsPath[0]);
    if (folder.empty()) {
        Require(host.empty(), "an unknown or broken drive maps to nothing");
        return 0;
    }
    Require(!host.empty(), "a path on a known drive maps to a host path");
    Require(Inside(fs::path(seen), folder), "the result stays inside the drive's folder");
    return 0;
}
