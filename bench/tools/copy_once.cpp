// One versioned copy, as the window's Copy command makes it: korbo-copy-once SRC DST VERSION.
// Paths are Windows paths of the current Wine prefix, or host paths when they start with "/".
#include "client_files/versioned_copy.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The current Wine prefix, as the tools' paths name it.
platform::FileSpace CurrentSpace() {
    const char* prefix = std::getenv("WINEPREFIX");
    return {prefix != nullptr ? prefix : ""};
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: korbo-copy-once SOURCE TARGET VERSION\n", stderr);
        return 2;
    }
    try {
        client_files::CopyClientFile(CurrentSpace(), argv[1], argv[2], argv[3]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
