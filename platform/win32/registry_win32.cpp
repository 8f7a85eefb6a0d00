#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/windows_places.h"

#include <algorithm>
#include <string>
#include <utility>
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

namespace platform {

namespace {

class KeyHandle {
public:
    KeyHandle() = default;
    ~KeyHandle() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;

    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The game's classic installer is 32-bit, so its key lives in the 32-bit view; newer 64-bit installs
// write the 64-bit view. On 32-bit Windows both flags are ignored and name the same key.
bool OpenInstallKey(const std::string& keyPath, KeyHandle& key) {
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}}) {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ | view, key.Out()) ==
            ERROR_SUCCESS) {
            return true;
        }
    }
    return false;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

HKEY RootOf(RegistryHive hive) {
    return hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

} // namespace

RegistryRead ReadRegistryValue(RegistryHive hive, RegistryViews views, const std::string& keyPath,
                               const std::string& valueName) {
    RegistryRead read;
    for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}}) {
        if (view == KEY_WOW64_64KEY && views == RegistryViews::Only32) {
            break;
        }
        KeyHandle key;
        if (RegOpenKeyExA(RootOf(hive), keyPath.c_str(), 0, KEY_READ | view, key.Out()) != ERROR_SUCCESS) {
            continue;
        }
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            size == 0) {
            continue;
        }
        if (!IsStringType(type)) {
            read.kind = RegistryRead::Kind::WrongType;
            continue;
        }
        // One more byte than asked for, so that a value stored without its NUL still ends.
        std::string data(size + 1, '\0');
        if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
            !IsStringType(type)) {
            continue;
        }
        data.resize(std::min<std::size_t>(data.find('\0'), size));
        if (!data.empty()) {
            return {RegistryRead::Kind::String, std::move(data)};
        }
    }
    return read;
}

std::string ReadLocalMachineString(const std::string& keyPath, const std::string& valueName) {
    KeyHandle key;
    if (!OpenInstallKey(keyPath, key)) {
        return {};
    }

    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
        return {};
    }
    if (!IsStringType(type)) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }

    // The size asked for first is an upper bound for the ANSI text; a value that grew in between
    // reports ERROR_MORE_DATA with its new size, so ask again a few times before giving up.
    std::string data;
    LONG result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 3 && result == ERROR_MORE_DATA; ++attempt) {
        data.assign(size, '\0');
        result = RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
    }
    if (result != ERROR_SUCCESS) {
        throw ERegistryException("Failed to get data for '" + valueName + "'");
    }
    if (!IsStringType(type)) {
        throw ERegistryException("Invalid data type for '" + valueName + "'");
    }
    data.resize(size);
    // Registry strings need not be terminated, and may hold more after their first NUL.
    if (const std::size_t nul = data.find('\0'); nul != std::string::npos) {
        data.resize(nul);
    }
    return data;
}

} // namespace platform
