// One listing of a System folder, printed one name a line in display order: korbo-list-once FOLDER.
// The folder is a Windows path of the current Wine prefix, or a host path when it starts with "/".
#include "client_files/client_folder.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The current Wine prefix, as the tools' paths name it.
platform::FileSpace CurrentSpace() {
    const char* prefix = std::getenv("WINEPREFIX");
    return {prefix != nullptr ? prefix : ""};
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: korbo-list-once FOLDER\n", stderr);
        return 2;
    }
    try {
        std::string out;
        for (const std::string& name : client_files::ListClientFiles(CurrentSpace(), argv[1])) {
            out += name;
            out += '\n';
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
