#include "platform/errors.h"
#include "platform/files.h"
#include "platform/place_watch.h"
#include "platform/windows_places.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

namespace platform {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle& operator=(FileHandle&&) = delete;

    bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        const bool closed = !IsValid() || CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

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

// Deletes the temporary file unless it was moved into place.
class TempFileGuard {
public:
    explicit TempFileGuard(std::wstring path) : path_(std::move(path)) {}
    ~TempFileGuard() {
        if (!path_.empty()) {
            DeleteFileW(path_.c_str());
        }
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

    void Release() { path_.clear(); }

private:
    std::wstring path_;
};

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

// Attributes that describe what a file is for rather than how it is stored; they move to the new content.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

EFCreateError CannotCreate(const std::string& path) {
    return EFCreateError("Cannot create file " + path);
}

// The folder that holds `path`, in a form that a file name can be appended to after a backslash.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        // "name" lies in the current folder, "D:name" in drive D's current folder.
        return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) + L"." : std::wstring(L".");
    }
    return path.substr(0, slash);
}

// A path as the A functions take it (the ANSI code page, which the program's manifest makes UTF-8), in UTF-16
// for the functions that have no A form; empty when it is no text in that code page.
std::wstring WidePath(const std::string& path) {
    const int size = static_cast<int>(path.size());
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length) != length) {
        return {};
    }
    return wide;
}

// The file that `path` names once symbolic links are followed, so that a link keeps pointing at the file,
// which is replaced; `path` itself where nothing can be opened (a missing file). Under Wine a Unix link
// looks like a plain file, and its final path is where it leads.
std::wstring FollowLinks(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsValid()) {
        return path;
    }
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file.Get(), final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return path;
        }
        // Too small a buffer gives the size needed, its NUL included.
        const bool fits = length < final.size();
        final.resize(length);
        if (fits) {
            return final;
        }
    }
}

// The target's access rules (a security descriptor with its DACL), for the new content to carry; empty where
// they cannot be read. ReplaceFileW carries them too on Windows, but Wine's does not.
std::vector<BYTE> AccessRules(const std::wstring& path) {
    DWORD needed = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> rules(needed);
    if (needed == 0 ||
        GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, rules.data(), needed, &needed) == 0) {
        return {};
    }
    return rules;
}

// A new, empty file beside `target`; its name is unique among those of running processes.
FileHandle CreateTempBeside(const std::wstring& target, DWORD attributes, std::vector<BYTE>& accessRules,
                            std::wstring& tempPath) {
    static std::atomic<unsigned> counter{0};
    const std::wstring folder = FolderOf(target);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES),
                                 accessRules.empty() ? nullptr : accessRules.data(), FALSE};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // ASCII, widened unit by unit: std::to_wstring would bring in the runtime's wide printf.
        const std::string name = "\\~korbo" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(counter.fetch_add(1)) + ".tmp";
        tempPath = folder + std::wstring(name.begin(), name.end());
        FileHandle file(
            CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, attributes, nullptr));
        if (file.IsValid() || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return FileHandle(INVALID_HANDLE_VALUE);
}

// False where someone holds the file open without letting it be deleted. Wine's ReplaceFileW would fail
// there only after making a file of its own beside it, which it leaves behind.
bool MayBeReplaced(const std::wstring& path) {
    return FileHandle(CreateFileW(path.c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
        .IsValid();
}

bool WriteAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (WriteFile(file, data.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

} // namespace

std::vector<std::string> FindFiles(const FileSpace& /*space*/, const std::string& folder,
                                   const std::string& pattern) {
    std::vector<std::string> names;
    // An empty folder would search the root of the current drive.
    if (folder.empty() || !PlaceAnswers(folder)) {
        return names;
    }
    WIN32_FIND_DATAA entry{};
    FindHandle search(FindFirstFileA((folder + "\\" + pattern).c_str(), &entry));
    if (!search.IsValid()) {
        return names;
    }
    do {
        if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0) {
            names.emplace_back(entry.cFileName);
        }
    } while (FindNextFileA(search.Get(), &entry) != 0);
    return names;
}

// Windows has one file system: a path means the same whichever install it came from.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

std::string HostPathOf(const FileSpace& /*space*/, const std::string& path) {
    return path;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
    const int result = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                      static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    if (result == 0) {
        // Only for texts the locale cannot compare; a byte order still keeps sorting consistent.
        return a.compare(b);
    }
    return result - CSTR_EQUAL;
}

bool FileExists(const FileSpace& /*space*/, const std::string& path) {
    if (!PlaceAnswers(path)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const FileSpace& /*space*/, const std::string& path) {
    if (!PlaceAnswers(path)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const FileSpace& /*space*/, const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

std::string ReadFileContents(const FileSpace& /*space*/, const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        throw EFOpenError("Cannot open file " + path);
    }
    std::string contents;
    LARGE_INTEGER size{};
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

std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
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
    if (length >= value.size()) {
        value.assign(length, '\0');
        length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    }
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

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    if (!PlaceAnswers(path)) {
        return std::nullopt;
    }
    // Shared for writing too: Steam may hold its own files open while it runs.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.IsValid() || GetFileType(file.Get()) != FILE_TYPE_DISK ||
        GetFileSizeEx(file.Get(), &size) == 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return std::nullopt;
    }
    std::string data(static_cast<std::size_t>(size.QuadPart) + 1, '\0');
    std::size_t used = 0;
    while (used < data.size()) {
        DWORD read = 0;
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

void ReplaceFileContents(const FileSpace& /*space*/, const std::string& path, std::string_view data) {
    const std::wstring named = WidePath(path);
    if (named.empty()) {
        throw CannotCreate(path);
    }
    const std::wstring target = FollowLinks(named);
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != kNoAttributes &&
        (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        throw CannotCreate(path);
    }
    const DWORD attributes = existing == kNoAttributes || (existing & kKeptAttributes) == 0
                                 ? FILE_ATTRIBUTE_NORMAL
                                 : existing & kKeptAttributes;
    std::vector<BYTE> accessRules;
    if (existing != kNoAttributes) {
        if (!MayBeReplaced(target)) {
            throw CannotCreate(path);
        }
        accessRules = AccessRules(target);
    }

    std::wstring tempPath;
    FileHandle temp = CreateTempBeside(target, attributes, accessRules, tempPath);
    if (!temp.IsValid()) {
        throw CannotCreate(path);
    }
    TempFileGuard guard(tempPath);
    const bool written = WriteAll(temp.Get(), data) && FlushFileBuffers(temp.Get()) != 0;
    // Closed before the guard runs: an open file cannot be deleted.
    if (!temp.Close() || !written) {
        throw EWriteError("Stream write error");
    }
    if (existing == kNoAttributes) {
        if (MoveFileExW(tempPath.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            throw CannotCreate(path);
        }
    } else if (ReplaceFileW(target.c_str(), tempPath.c_str(), nullptr, 0, nullptr, nullptr) == 0) {
        // Without a backup, this error means that the old file is gone already: the new one must still land.
        if (GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            MoveFileExW(tempPath.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
            throw CannotCreate(path);
        }
    }
    guard.Release();
}

} // namespace platform
