#include "link_calls_win32.h"

#include "../win32/win32_handles.h"

#include <winioctl.h>

namespace platform::places {

namespace {

// Longer paths reach the wide calls only with the prefix that turns off their parsing.
std::wstring Long(const std::wstring& path) {
    return path.size() < MAX_PATH || path.starts_with(L"\\\\") ? path : L"\\\\?\\" + path;
}

// Wine names a hard disk's volume for each of its drives, yet each is a Unix link that may lead onto any
// storage, a share that does not answer among them.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace

LinkCalls SystemLinkCalls() {
    return {
        [](const std::wstring& path) { return GetFileAttributesW(Long(path).c_str()); },
        [](const std::wstring& path, std::vector<unsigned char>& data) {
            // The link itself: its target, which may not answer, is never opened.
            const FileHandle link(
                CreateFileW(Long(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (!link.IsValid()) {
                return false;
            }
            data.resize(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
            DWORD length = 0;
            if (DeviceIoControl(link.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                static_cast<DWORD>(data.size()), &length, nullptr) == 0) {
                return false;
            }
            data.resize(length);
            return true;
        },
        [](const std::wstring& root) {
            std::wstring name(64, L'\0');
            if (GetVolumeNameForVolumeMountPointW(root.c_str(), name.data(),
                                                  static_cast<DWORD>(name.size())) == 0) {
                return std::wstring();
            }
            name.resize(name.find(L'\0'));
            return name;
        },
        [underWine = UnderWine()](const std::wstring& root) {
            if (underWine) {
                return std::wstring();
            }
            // The object namespace names a volume without "\\?\" and its closing backslash.
            std::wstring name = root.starts_with(L"\\\\?\\") ? root.substr(4) : root;
            if (name.ends_with(L'\\')) {
                name.pop_back();
            }
            std::wstring device(MAX_PATH, L'\0');
            if (QueryDosDeviceW(name.c_str(), device.data(), static_cast<DWORD>(device.size())) == 0) {
                return std::wstring();
            }
            device.resize(device.find(L'\0')); // the first of its targets, the one in use
            return device;
        },
    };
}

} // namespace platform::places
