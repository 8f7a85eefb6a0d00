// Makes the inputs of the side-by-side comparison (scripts/bench-compare).
#include "bench_data.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Writes benchmark inputs to disk, one kind per run, chosen by the first argument. main accepts a
// command only with its exact argument count, converts the numbers, and either calls bench_data
// itself or hands over to MakeLauncherHome or MakeSteamHome, which lay out a whole home folder.
// The registry texts, client files and prefix skeletons come from bench_data; the code here
// decides where they go and which registry names the game. Unmatched arguments end in the usage
// text and status 2, an exception in status 1.
int Usage() {
    std::fputs(
        "usage: korbo-bench-data ini FILE BYTES\n"
        "       korbo-bench-data prefix ROOT REGISTRY_BYTES CLIENT_FILES\n"
        "       korbo-bench-data launcher-home HOME PREFIXES REGISTRY_BYTES [no-game]\n"
        "  prefix: a Wine prefix whose system.reg points the game at C:\\UT, with CLIENT_FILES client\n"
        "  files in C:\\UT\\System\n"
        "  launcher-home: a home with PREFIXES prefixes where the launchers keep them, the game (and five\n"
        "  client files) only in the last one searched, every system.reg written at the same moment; with\n"
        "  no-game, the game in no prefix, a Steam library without it and no native game: every place the\n"
        "  program looks is searched\n"
        "       korbo-bench-data steam-home HOME OTHER_GAMES REGISTRY_BYTES\n"
        "  steam-home: Steam's Proton prefixes of OTHER_GAMES other games, and the game in Steam's library\n",
        stderr);
    return 2;
}

// Where the prefixes of a launcher home go, in the order they are searched: one for each launcher's usual
// place, then Steam's Proton prefixes (a player with many Proton games), and the game's prefix last, in
// winetricks.
void MakeLauncherHome(const std::filesystem::path& home, std::size_t prefixes, std::size_t registryBytes,
                      bool withGame) {
    namespace fs = std::filesystem;
    std::vector<fs::path> others = {home / ".wine",
                                    home / "Games/other",
                                    home / "Games/Heroic/Prefixes/other",
                                    home / ".local/share/bottles/bottles/other",
                                    home / ".PlayOnLinux/wineprefix/other",
                                    home / ".local/share/wineprefixes/a"};
    // One place is kept back for the game's prefix, added last. `prefixes` must be at least 1, as
    // 0 - 1 would wrap to a huge unsigned number. With 3, only .wine and Games/other stay; with
    // 10, all six stay and the loop below adds three Proton prefixes, 1000000 to 1000002, making
    // nine.
    others.resize(std::min(others.size(), prefixes - 1));
    for (std::size_t app = 0; others.size() + 1 < prefixes; ++app) {
        others.push_back(home / ".local/share/Steam/steamapps/compatdata" / std::to_string(1000000 + app) /
                         "pfx");
    }
    fs::create_directories(home / ".local/share/lutris/games");
    bench_data::WriteFile(home / ".local/share/lutris/games/other.yml",
                          "game:\n  prefix: " + (home / "Games/other").string() + "\nname: Other\n");
    // Built once and written to each prefix that lacks the game; the empty folder leaves the
    // game's key out.
    const std::string without = bench_data::MakeSystemReg(registryBytes, "");
    // A user's registry is a fraction of the computer's.
    const std::string user = bench_data::MakeSystemReg(registryBytes / 4, "");
    std::vector<fs::path> written;
    const fs::path game = home / ".local/share/wineprefixes/ut";
    others.push_back(game);
    for (const fs::path& prefix : others) {
        bench_data::MakePrefixSkeleton(prefix);
        // Without the game, the last prefix is still made, so the number of prefixes stays the
        // same, but its registry has no key for the game.
        const bool holdsGame = withGame && prefix == game;
        bench_data::WriteFile(prefix / "system.reg",
                              holdsGame ? bench_data::MakeSystemReg(registryBytes, "C:\\UT") : without);
        bench_data::WriteFile(prefix / "user.reg", user);
        written.push_back(prefix / "system.reg");
        written.push_back(prefix / "user.reg");
    }
    if (withGame) {
        // C:\UT in the registry is drive_c/UT here, because the skeleton links c: to drive_c.
        bench_data::FillClientFolder(game / "drive_c" / "UT" / "System", 5);
    } else {
        // A second Steam library, listed, holding other games only.
        fs::create_directories(home / "SteamLibrary/steamapps/common/Other");
        bench_data::WriteFile(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
                              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                                  (home / "SteamLibrary").string() + "\"\n\t}\n}\n");
    }
    // The same moment for all: no prefix is newer, so every one is read before the last.
    const auto moment = fs::last_write_time(written.front());
    // Stamped only after the last write, since writing a file again would renew its time. The list
    // is never empty: the game's prefix is always among those written.
    for (const fs::path& file : written) {
        fs::last_write_time(file, moment);
    }
}

// A player of many Steam games: Steam keeps a prefix for each Windows game ever started, and the game sits in
// Steam's own library, where its app manifest names its folder.
void MakeSteamHome(const std::filesystem::path& home, std::size_t otherGames, std::size_t registryBytes) {
    namespace fs = std::filesystem;
    const fs::path steam = home / ".local/share/Steam/steamapps";
    const std::string without = bench_data::MakeSystemReg(registryBytes, "");
    for (std::size_t app = 0; app < otherGames; ++app) {
        // Numbered from 200000, so 3 other games give 200000, 200001 and 200002. None of these
        // registries names the game, which leaves the manifest below to lead to it.
        const fs::path prefix = steam / "compatdata" / std::to_string(200000 + app) / "pfx";
        bench_data::MakePrefixSkeleton(prefix);
        bench_data::WriteFile(prefix / "system.reg", without);
    }
    bench_data::WriteFile(steam / "appmanifest_13240.acf",
                          "\"AppState\"\n{\n\t\"appid\"\t\t\"13240\"\n\t\"installdir\"\t\t\"Unreal "
                          "Tournament\"\n}\n");
    // The last folder under common must equal the manifest's installdir, or the manifest would
    // point to a folder that is not there.
    const fs::path system = steam / "common/Unreal Tournament/System";
    bench_data::FillClientFolder(system, 5);
    bench_data::WriteFile(system / "Core.u", "core");
    bench_data::WriteFile(system / "UnrealTournament.exe", "MZ");
}

} // namespace

int main(int argc, char** argv) {
    try {
        // Without arguments the command is empty, matches nothing below and falls through to the
        // usage text.
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "ini" && argc == 4) {
            // std::stoull throws when the text does not start with a number or the number is too
            // large; the handler below turns that into status 1.
            bench_data::WriteFile(argv[2], bench_data::MakeIniText(std::stoull(argv[3])));
            return 0;
        }
        if (command == "prefix" && argc == 5) {
            const std::filesystem::path root = argv[2];
            bench_data::MakePrefixSkeleton(root);
            bench_data::WriteFile(root / "system.reg",
                                  bench_data::MakeSystemReg(std::stoull(argv[3]), "C:\\UT"));
            // Must stay the same folder as the C:\UT written into system.reg just above.
            bench_data::FillClientFolder(root / "drive_c" / "UT" / "System", std::stoull(argv[4]));
            return 0;
        }
        if (command == "steam-home" && argc == 5) {
            MakeSteamHome(argv[2], std::stoull(argv[3]), std::stoull(argv[4]));
            return 0;
        }
        // A sixth argument other than no-game is refused rather than ignored.
        if (command == "launcher-home" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "no-game"))) {
            // A count of 0 is raised to 1, which MakeLauncherHome needs for its subtraction. The
            // last parameter, argc == 5, means that the game is present exactly when no-game was
            // not given.
            MakeLauncherHome(argv[2], std::max<std::size_t>(1, std::stoull(argv[3])), std::stoull(argv[4]),
                             argc == 5);
            return 0;
        }
        return Usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korbo-bench-data: %s\n", error.what());
        return 1;
    }
}
