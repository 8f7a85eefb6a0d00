// Prints what ReadLocalMachineString gives for each "key" "value" pair of arguments, one line each:
// "ok:<text>" or "error:<message>". Built natively and for Windows, so that the Wine-prefix reader can be
// compared with Windows' own registry API on the same prefix.
#include "platform/errors.h"
#include "platform/registry.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // Bytes as they are: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 3 || argc % 2 == 0) {
        std::fputs("usage: registry_probe KEY VALUE [KEY VALUE]...\n", stderr);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string line;
        try {
            line = "ok:" + platform::ReadLocalMachineString(argv[i], argv[i + 1]);
        } catch (const platform::EPlatformError& e) {
            line = std::string("error:") + e.what();
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
