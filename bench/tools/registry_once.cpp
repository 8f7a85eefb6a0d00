// One lookup of the game's folder in the registry of the current Wine prefix, printed on one line.
#include "client_files/system_folder.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        std::printf("%s\n", client_files::ReadUTFolder().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
