#include "platform/errors.h"
#include "platform/files.h"
#include "replace_calls.h"
#include "win32_handles.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

// Attributes that describe what a file is for rather than how it is stored; they move to the new content.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

EFCreateError CannotCreate(const std::string& path) {
    return EFCreateError("Cannot create file " + path);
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

// The way back from WidePath, for a message: without the "\\?\" that a final path begins with.
std::string NarrowPath(std::wstring path) {
    if (path.rfind(LR"(\\?\UNC\)", 0) == 0) {
        path.erase(2, 6);
    } else if (path.rfind(LR"(\\?\)", 0) == 0) {
        path.erase(0, 4);
    }
    const int size = static_cast<int>(path.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, path.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != kNoAttributes;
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

// A name beside `target` that no running process uses: "~korbo<process>-<n><suffix>", which the list of
// client files never shows.
std::wstring NameBeside(const std::wstring& target, const char* suffix) {
    static std::atomic<unsigned> counter{0};
    // ASCII, widened unit by unit: std::to_wstring would bring in the runtime's wide printf.
    const std::string name = "\\~korbo" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(counter.fetch_add(1)) + suffix;
    return FolderOf(target) + std::wstring(name.begin(), name.end());
}

// Deletes a file of ours unless it was put in place or must be kept.
class OwnFile {
public:
    OwnFile(const ReplaceCalls& calls, std::wstring path) : calls_(calls), path_(std::move(path)) {}
    ~OwnFile() {
        if (!path_.empty()) {
            calls_.deleteFile(path_.c_str());
        }
    }
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    const std::wstring& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    const ReplaceCalls& calls_;
    std::wstring path_;
};

// The file that `path` names once symbolic links are followed, so that a link keeps pointing at the file,
// which is replaced; `path` itself where nothing can be opened (a missing file). Under Wine a Unix link
// looks like a plain file, and its final path is where it leads.
std::wstring FollowLinks(const ReplaceCalls& calls, const std::wstring& path) {
    const FileHandle file(calls.createFile(path.c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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

// A new, empty file beside `target`, made with the target's access rules where they may be set there.
FileHandle CreateTempBeside(const ReplaceCalls& calls, const std::wstring& target, DWORD attributes,
                            std::vector<BYTE>& accessRules, std::wstring& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = NameBeside(target, ".tmp");
        SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES),
                                     accessRules.empty() ? nullptr : accessRules.data(), FALSE};
        FileHandle file(
            calls.createFile(tempPath.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, attributes, nullptr));
        if (file.IsValid()) {
            return file;
        }
        const DWORD error = GetLastError();
        // A share may refuse a file's own rules to a user it lets create files; the folder's rules then do.
        if (error == ERROR_ACCESS_DENIED && !accessRules.empty()) {
            accessRules.clear();
        } else if (error != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return FileHandle(INVALID_HANDLE_VALUE);
}

// False where someone holds the file open without letting it be deleted. Wine's ReplaceFileW would fail
// there only after making a file of its own beside it, which it leaves behind.
bool MayBeReplaced(const ReplaceCalls& calls, const std::wstring& path) {
    return FileHandle(calls.createFile(path.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
        .IsValid();
}

bool WriteAll(const ReplaceCalls& calls, HANDLE file, std::string_view data) {
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (calls.writeFile(file, data.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

// Puts the written `temp` in place of the existing `target`. The old file goes to a backup name first, so
// that no failure of the rename that follows can take it away.
void PutInPlace(const ReplaceCalls& calls, const std::wstring& target, OwnFile& temp,
                const std::string& path) {
    std::wstring backupPath = NameBeside(target, ".bak");
    while (Exists(backupPath)) {
        backupPath = NameBeside(target, ".bak");
    }
    OwnFile backup(calls, backupPath);
    if (calls.replaceFile(target.c_str(), temp.Path().c_str(), backupPath.c_str(), 0, nullptr, nullptr) !=
        0) {
        temp.Keep();
        return;
    }
    const DWORD error = GetLastError();
    // What lies under each name says more than the error: for ERROR_UNABLE_TO_MOVE_REPLACEMENT Windows puts
    // the old file back, Wine leaves it under the backup name.
    if (!Exists(backupPath)) {
        backup.Keep();
    }
    if (!Exists(temp.Path())) {
        // The new file was renamed; it is the target unless a step after that failed.
        temp.Keep();
        if (Exists(target)) {
            return;
        }
        // Put back or not, the old file is not deleted.
        backup.Keep();
        calls.moveFileEx(backupPath.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        throw CannotCreate(path);
    }
    if (Exists(target)) {
        // A share that grants "Change" but not "Full Control" refuses ReplaceFileW the new file's
        // permissions; a rename needs none.
        if (error == ERROR_ACCESS_DENIED &&
            calls.moveFileEx(temp.Path().c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            temp.Keep();
            return;
        }
        throw CannotCreate(path);
    }
    // The name is empty: the new bytes are under the temporary name, the old ones under the backup name.
    if (calls.moveFileEx(temp.Path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
        temp.Keep();
        return;
    }
    if (Exists(backupPath) &&
        calls.moveFileEx(backupPath.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
        backup.Keep();
        throw CannotCreate(path);
    }
    // Nothing can be put under the name: both files stay where the player can find them.
    const std::string kept = NarrowPath(temp.Path());
    temp.Keep();
    backup.Keep();
    throw EFCreateError("Cannot create file " + path + "; its new content is in " + kept);
}

} // namespace

void ReplaceFileContentsWith(const ReplaceCalls& calls, const std::string& path, std::string_view data) {
    const std::wstring named = WidePath(path);
    if (named.empty()) {
        throw CannotCreate(path);
    }
    const std::wstring target = FollowLinks(calls, named);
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
        if (!MayBeReplaced(calls, target)) {
            throw CannotCreate(path);
        }
        accessRules = AccessRules(target);
    }

    std::wstring tempPath;
    FileHandle file = CreateTempBeside(calls, target, attributes, accessRules, tempPath);
    if (!file.IsValid()) {
        throw CannotCreate(path);
    }
    OwnFile temp(calls, tempPath);
    const bool written = WriteAll(calls, file.Get(), data) && calls.flushFileBuffers(file.Get()) != 0;
    // Closed before the temporary file is deleted: an open file cannot be.
    if (!file.Close() || !written) {
        throw EWriteError("Stream write error");
    }
    if (existing != kNoAttributes) {
        PutInPlace(calls, target, temp, path);
        return;
    }
    if (calls.moveFileEx(tempPath.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        throw CannotCreate(path);
    }
    temp.Keep();
}

void ReplaceFileContents(const FileSpace& /*space*/, const std::string& path, std::string_view data) {
    ReplaceFileContentsWith(ReplaceCalls{}, path, data);
}

} // namespace platform
