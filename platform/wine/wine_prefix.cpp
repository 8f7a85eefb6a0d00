#include "wine_prefix.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform::wine {

namespace {
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}
} // namespace

std::string PrefixPath() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return WithoutTrailingSlashes(prefix);
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        home = entry->pw_dir;
    }
    return WithoutTrailingSlashes(home) + "/.wine";
}

} // namespace platform::wine
