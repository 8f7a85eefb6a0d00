#include "client_files/catalogue.h"

#include "platform/files.h"

#include <algorithm>

namespace client_files {

std::vector<std::string> ListClientFiles(const std::string& systemPath) {
    // An empty path would search the root of the current drive instead of finding nothing.
    if (systemPath.empty()) {
        return {};
    }
    std::vector<std::string> names = platform::FindFiles(systemPath, "KorboClient*.ini");
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::CompareTextIgnoreCase(a, b) > 0;
    });
    return names;
}

std::string GetTargetFileName(const std::string& versionText) {
    return "KorboClient" + versionText + ".ini";
}

std::string ClientFilePath(const std::string& systemPath, const std::string& name) {
#ifndef _WIN32
    // A folder of this computer's own (Steam's files, the native game) is no Windows path: its files are
    // named the way the system names them.
    if (systemPath.starts_with('/')) {
        return systemPath + "/" + name;
    }
#endif
    return systemPath + "\\" + name;
}

bool ClientFileExists(const std::string& path) {
    return platform::FileExists(path);
}

bool RemoveClientFile(const std::string& path) {
    return platform::RemoveFile(path);
}

} // namespace client_files
