/*
 * Gathers the home folder and the XDG and Wine variables into one SearchEnvironment; an unset
 * variable reads the same as an empty one.
 */
#include "platform/search_environment.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::string WithoutTrailingSlashes(std::string path) {
    // Stopping at one character keeps "/" as the root, while "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

SearchEnvironment SearchEnvironment::OfProcess() {
    SearchEnvironment env;
    env.home = Env("HOME");
    if (env.home.empty()) {
        // Without HOME the user's password entry names the folder; failing that, home stays empty.
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            env.home = entry->pw_dir;
        }
    }
    env.home = WithoutTrailingSlashes(std::move(env.home));
    env.xdgDataHome = Env("XDG_DATA_HOME");
    env.xdgConfigHome = Env("XDG_CONFIG_HOME");
    env.winePrefixes = Env("WINE_PREFIXES");
    env.winePrefix = Env("WINEPREFIX");
    return env;
}

} // namespace platform
