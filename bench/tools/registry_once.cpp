// One lookup of the game's folder in the registry of the current Wine prefix, printed on one line.
#include "game_search/game_search.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        std::printf("%s\n", game_search::ReadUTFolder().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
