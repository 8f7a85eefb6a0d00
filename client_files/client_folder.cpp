/*
 * Lists, names, checks and deletes the numbered INI files of a folder, with all file access going
 * through the caller's FileSpace. The check and the delete take a path, so a bare name must first
 * go through ClientFilePath.
 */
#include "client_files/client_folder.h"

#include <algorithm>

namespace client_files {

std::vector<std::string> ListClientFiles(const platform::FileSpace& files, const std::string& systemPath) {
    // An empty path would search the root of the current drive instead of finding nothing.
    if (systemPath.empty()) {
        return {};
    }
    std::vector<std::string> names = platform::FindFiles(files, systemPath, "KorboClient*.ini");
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Text order, not numeric: KorboClient223.ini comes before KorboClient222.ini, but
        // KorboClient99.ini comes before both.
        return platform::CompareTextIgnoreCase(a, b) > 0;
    });
    return names;
}

std::string GetTargetFileName(const std::string& versionText) {
    return "KorboClient" + versionText + ".ini";
}

std::string ClientFilePath(const std::string& systemPath, const std::string& name) {
    return platform::JoinPath(systemPath, name);
}

bool ClientFileExists(const platform::FileSpace& files, const std::string& path) {
    return platform::FileExists(files, path);
}

bool RemoveClientFile(const platform::FileSpace& files, const std::string& path) {
    return platform::RemoveFile(files, path);
}

} // namespace client_files
