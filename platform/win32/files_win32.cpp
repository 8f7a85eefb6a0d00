/*
 * Finds, tests, reads and deletes files through the ANSI Win32 calls, and gives the program's
 * folder and the environment's folders. Searches, attribute tests and small reads go through
 * places::Watched, which may run them on another thread and give up waiting; their lambdas
 * therefore own copies of the paths they use. Giving up looks the same to the caller as a missing
 * file: an empty list, false or nothing. RemoveFile and ReadFileContents take no watch and run on
 * the calling thread for as long as the system needs.
 */
#include "../places/watched_win32.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/place_watch.h"
#include "platform/search_environment.h"
#include "platform/windows_places.h"
#include "win32_handles.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace {

// Owns a search handle, which must be closed with FindClose and not CloseHandle. A failed
// FindFirstFileA gives INVALID_HANDLE_VALUE, not null, so that is the value tested. Copying is
// deleted because two owners would close the handle twice.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (IsValid()) {
            FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

// Storage that is late gives kNoAttributes, the value GetFileAttributesA itself returns on
// failure, so callers have one case to test.
DWORD AttributesOf(const std::string& path, PlaceWatch* watch) {
    return places::Watched(watch, path,
                           std::function<DWORD()>([path] { return GetFileAttributesA(path.c_str()); }))
        .value_or(kNoAttributes);
}

} // namespace

std::vector<std::string> FindFiles(const FileSpace& /*space*/, const std::string& folder,
                                   const std::string& pattern, PlaceWatch* watch) {
    // An empty folder would search the root of the current drive.
    if (folder.empty()) {
        return {};
    }
    // The wildcard is built in the capture, so the thread has its own string even after FindFiles
    // has returned: "C:\Maps" and "*.txt" become "C:\Maps\*.txt". The watch judges the folder
    // alone, without the pattern.
    std::function<std::vector<std::string>()> find = [wildcard = folder + "\\" + pattern] {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry{};
        FindHandle search(FindFirstFileA(wildcard.c_str(), &entry));
        if (!search.IsValid()) {
            return names;
        }
        // FindFirstFileA has already filled `entry` with the first match, so the body runs before
        // FindNextFileA is asked. Attributes are not looked at: folders that match the pattern are
        // listed too.
        do {
            if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0) {
                names.emplace_back(entry.cFileName);
            }
        } while (FindNextFileA(search.Get(), &entry) != 0);
        return names;
    };
    return places::Watched(watch, folder, std::move(find)).value_or(std::vector<std::string>());
}

// Windows has one file system: a path means the same whichever install it came from.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

std::string HostPathOf(const FileSpace& /*space*/, const std::string& path, PlaceWatch* /*watch*/) {
    return path;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
    // The lengths are passed because a string_view need not end in a NUL.
    const int result = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                      static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    if (result == 0) {
        // Only for texts the locale cannot compare; a byte order still keeps sorting consistent.
        return a.compare(b);
    }
    // CompareStringA gives 1, 2 or 3 for less, equal and greater; taking away CSTR_EQUAL, which is
    // 2, leaves -1, 0 or 1.
    return result - CSTR_EQUAL;
}

bool FileExists(const FileSpace& /*space*/, const std::string& path, PlaceWatch* watch) {
    const DWORD attributes = AttributesOf(path, watch);
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The test against kNoAttributes has to stay: that value has all its bits set, the directory bit
// included, so without it a missing path would count as a folder.
bool FolderExists(const FileSpace& /*space*/, const std::string& path, PlaceWatch* watch) {
    const DWORD attributes = AttributesOf(path, watch);
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const FileSpace& /*space*/, const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

// Throws EFOpenError when the file cannot be opened and also when a read fails part way; an empty
// file gives "". Sharing is for reading only, so the open fails while another handle has the file
// open for writing.
std::string ReadFileContents(const FileSpace& /*space*/, const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        throw EFOpenError("Cannot open file " + path);
    }
    std::string contents;
    LARGE_INTEGER size{};
    // The size only reserves memory. The loop below reads until ReadFile gives 0 bytes, so an
    // unknown or changed size does no harm to the result.
    if (GetFileSizeEx(file.Get(), &size) != 0 && size.QuadPart > 0) {
        contents.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) == 0) {
            throw EFOpenError("Cannot open file " + path);
        }
        if (read == 0) {
            return contents;
        }
        contents.append(buffer, read);
    }
}

// Gives the folder without its last slash: "C:\Games\x.exe" becomes "C:\Games". The result is ""
// when the system gives no name.
std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A name that fits returns its length without the NUL, which is less than the buffer; a
        // length equal to the buffer means it was cut. The buffer then doubles from 260, and 66560
        // is the largest size tried before the limit is passed.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Cut short: a path longer than MAX_PATH.
        path.assign(path.size() * 2, '\0');
        // Beyond the longest path Windows knows, in UTF-8.
        if (path.size() > std::size_t{32768} * 4) {
            return {};
        }
    }
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string EnvironmentFolder(const char* name) {
    std::string value(MAX_PATH, '\0');
    DWORD length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    // When the buffer is too small, the call returns the size needed with the NUL: a value of 300
    // characters gives 301 first, then 300 from the second call.
    if (length >= value.size()) {
        value.assign(length, '\0');
        length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    }
    // Covers a variable that is unset or empty, and one that grew again between the two calls.
    if (length == 0 || length >= value.size()) {
        return {};
    }
    value.resize(length);
    // %SystemDrive% gives "C:"; a value set by hand may end in a backslash, which the paths built add.
    while (value.size() > 1 && value.back() == '\\') {
        value.pop_back();
    }
    return value;
}

SearchEnvironment SearchEnvironment::OfProcess() {
    return {EnvironmentFolder("SystemDrive"), EnvironmentFolder("ProgramFiles(x86)"),
            EnvironmentFolder("ProgramFiles")};
}

namespace {

std::optional<std::string> ReadSmallFileHere(const std::string& path, std::size_t maxBytes) {
    // Shared for writing too: Steam may hold its own files open while it runs.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The type is checked before the size, so pipes and devices are refused without a read.
    if (!file.IsValid() || GetFileType(file.Get()) != FILE_TYPE_DISK ||
        GetFileSizeEx(file.Get(), &size) == 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return std::nullopt;
    }
    // One byte more than the size: for a file of 100 bytes with a limit of 100, growth brings
    // `used` to 101, which is refused below.
    std::string data(static_cast<std::size_t>(size.QuadPart) + 1, '\0');
    std::size_t used = 0;
    while (used < data.size()) {
        DWORD read = 0;
        // Pieces of at most 64 KiB keep the count within a DWORD, whatever the size of the buffer.
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(data.size() - used, std::size_t{64} * 1024));
        if (ReadFile(file.Get(), data.data() + used, want, &read, nullptr) == 0) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        used += read;
    }
    // A file that grew past the limit since its size was taken is as good as too large.
    if (used > maxBytes) {
        return std::nullopt;
    }
    data.resize(used);
    return data;
}

} // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes, PlaceWatch* watch) {
    std::function<std::optional<std::string>()> read = [path, maxBytes] {
        return ReadSmallFileHere(path, maxBytes);
    };
    // Watched wraps the read's own optional in another; value_or flattens the two, so late storage
    // and a failed read both give nothing.
    return places::Watched(watch, path, std::move(read)).value_or(std::nullopt);
}

} // namespace platform
