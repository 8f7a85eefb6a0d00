// Places on storage that does not answer (a Steam library on a share that sleeps, an automount whose server
// is gone) or answers late. Each row lays out a home whose launcher names a place on a FUSE mount, runs the
// run's search as the program starts it in a child process, and states the folder it gave, the places it
// named as late with their tooltip line, and whether it came well before the mount's hang ended. Nothing in
// the home may change.
#include "child_process.h"
#include "game_search/pending_game.h"
#include "late_storage.h"
#include "main_window/rules/LatePlaces.h"
#include "test_home.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::Home;
using test_support::LateStorage;

// Every call on a hanging mount sleeps this long: far beyond any wait of the window.
constexpr double kHangSeconds = 30;
// A waking mount's first call sleeps this long: within the window's wait.
constexpr double kWakeSeconds = 0.4;
// An answer later than this waited for the hang; one sooner did not. Generous for a loaded machine, and far
// from the hang's 30 s.
constexpr auto kNoWait = std::chrono::seconds(8);

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The game's own files in `system`, with one client file.
void GameFiles(const fs::path& system) {
    WriteFile(system / "Core.u", "core");
    WriteFile(system / "UnrealTournament.exe", "MZ");
    WriteFile(system / "KorboClient222.ini", "[x]\n");
}

void SteamLibraryList(const Home& h, const std::string& library) {
    h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
           test_support::NewLibraryFolders({h.Expand("~/.local/share/Steam"), library}));
}

void SteamGameIn(const fs::path& library) {
    WriteFile(library / "steamapps/appmanifest_13240.acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"13240\"\n\t\"installdir\"\t\t\"Unreal Tournament\"\n}\n");
    GameFiles(library / "steamapps/common/Unreal Tournament/System");
}

void NativeGame(const Home& h) {
    h.File(".utpg/System/UnrealTournament.ini", "[Engine.Engine]\n");
    h.File(".utpg/System/KorboClient222.ini", "[x]\n");
}

// Heroic's record of the GOG game installed in `folder`.
void HeroicInstall(const Home& h, const std::string& folder) {
    h.File(".config/heroic/gog_store/installed.json",
           R"({"installed": [{"platform": "windows", "install_path": ")" + folder +
               R"(", "appName": "1207658692"}]})");
}

// ~/Games, a link in the home that leads onto the storage: absolute, or relative to the home.
std::string LinkedOnto(const Home& h, const std::string& mount, bool relative) {
    const fs::path link = h.Root() / "Games";
    fs::create_directory_symlink(relative ? fs::path(mount).lexically_relative(h.Root()) : fs::path(mount),
                                 link);
    return link.string();
}

struct Row {
    const char* name;
    LateStorage::Mode mode;
    // Lays out the home, with `mount` the folder on the late storage, and what that storage holds.
    std::function<void(const Home& h, const std::string& mount, const fs::path& backing)> build;
    // The folder found ("~" the home, "@" the mount), then each late place and its tooltip line.
    std::string expected;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"SteamLibraryHangsGameInTheNativeFolder", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         SteamLibraryList(h, mount + "/SteamLibrary");
         NativeGame(h);
     },
     "~/.utpg/System | late @/SteamLibrary: Passed over: @/SteamLibrary did not answer within 1 s."},
    {"SteamLibraryHangsGameNowhereElse", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         SteamLibraryList(h, mount + "/SteamLibrary");
     },
     " | late @/SteamLibrary: Passed over: @/SteamLibrary did not answer within 1 s."},
    {"LutrisPrefixHangsGameInTheNativeFolder", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         h.File(".local/share/lutris/games/unreal-tournament-1700000000.yml",
                test_support::LutrisGame("  prefix: " + mount + "/lutris/unreal-tournament\n"));
         NativeGame(h);
     },
     "~/.utpg/System | late @/lutris/unreal-tournament: Passed over: @/lutris/unreal-tournament did not "
     "answer within 1 s."},
    {"LutrisPrefixHangsGameNowhereElse", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         h.File(".local/share/lutris/games/unreal-tournament-1700000000.yml",
                test_support::LutrisGame("  prefix: " + mount + "/lutris/unreal-tournament\n"));
     },
     " | late @/lutris/unreal-tournament: Passed over: @/lutris/unreal-tournament did not answer within 1 "
     "s."},
    {"HeroicInstallPathHangsGameInTheNativeFolder", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         HeroicInstall(h, mount + "/UT");
         NativeGame(h);
     },
     "~/.utpg/System | late @/UT/System: Passed over: @/UT/System did not answer within 1 s."},
    {"HeroicInstallPathHangsGameNowhereElse", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) { HeroicInstall(h, mount + "/UT"); },
     " | late @/UT/System: Passed over: @/UT/System did not answer within 1 s."},
    {"SteamLibraryThroughALinkHangsGameInTheNativeFolder", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         SteamLibraryList(h, LinkedOnto(h, mount, false) + "/SteamLibrary");
         NativeGame(h);
     },
     "~/.utpg/System | late ~/Games/SteamLibrary: Passed over: ~/Games/SteamLibrary did not answer within 1 "
     "s."},
    {"SteamLibraryThroughARelativeLinkHangsGameInTheNativeFolder", LateStorage::Mode::Hang,
     [](const Home& h, const std::string& mount, const fs::path&) {
         SteamLibraryList(h, LinkedOnto(h, mount, true) + "/SteamLibrary");
         NativeGame(h);
     },
     "~/.utpg/System | late ~/Games/SteamLibrary: Passed over: ~/Games/SteamLibrary did not answer within 1 "
     "s."},
    {"SteamLibraryThroughALinkThatLoopsIsPassedOver", LateStorage::Mode::Hang,
     [](const Home& h, const std::string&, const fs::path&) {
         fs::create_directory_symlink("Games", h.Root() / "Games");
         SteamLibraryList(h, (h.Root() / "Games/SteamLibrary").string());
         NativeGame(h);
     },
     "~/.utpg/System | late"},
    {"SteamLibraryWakingWithinTheWaitIsUsed", LateStorage::Mode::Wake,
     [](const Home& h, const std::string& mount, const fs::path& backing) {
         SteamLibraryList(h, mount + "/SteamLibrary");
         SteamGameIn(backing / "SteamLibrary");
         NativeGame(h);
     },
     "@/SteamLibrary/steamapps/common/Unreal Tournament/System | late"},
};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// The run's search as the program starts it: the folder found, then each late place and its tooltip line,
// and how long it took when that was long enough to have waited for a place that hangs.
std::string SearchAsTheProgramDoes() {
    const auto start = std::chrono::steady_clock::now();
    game_search::PendingGame search;
    const std::optional<game_search::GameFolder> answer = search.Take();
    const auto waited = std::chrono::steady_clock::now() - start;
    if (!answer) {
        return std::string("still searching at ") + search.Reading();
    }
    std::string text = answer->systemPath + " | late";
    for (const std::string& place : answer->origin.late) {
        text += " " + place;
    }
    if (!answer->origin.late.empty()) {
        text += ": " + main_window::WithLatePlaces("", answer->origin).substr(1);
    }
    if (waited > kNoWait) {
        text += " (waited " + std::to_string(waited / std::chrono::milliseconds(1)) + " ms)";
    }
    return text;
}

class LatePlaces : public ::testing::TestWithParam<Row> {};

TEST_P(LatePlaces, TheSearchAnswersWithoutWaitingForThem) {
    const Row& row = GetParam();
    LateStorage storage(row.mode, row.mode == LateStorage::Mode::Hang ? kHangSeconds : kWakeSeconds);
    std::string whyNot;
    std::string changes;
    std::string mount = storage.Root().string();
    const faults::Outcome outcome = test_support::LookInHome(
        [&](const Home& h) {
            row.build(h, mount, storage.Backing());
            if (!storage.Mount(whyNot)) {
                return;
            }
        },
        {}, false,
        [&](const Home& h) {
            if (!whyNot.empty()) {
                return std::string();
            }
            return Replaced(Replaced(SearchAsTheProgramDoes(), mount, "@"), h.Root().string(), "~");
        },
        changes);
    if (!whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    EXPECT_EQ(outcome, faults::Outcome::Returned(row.expected));
    EXPECT_EQ(changes, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, LatePlaces, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

// Storage laid out as shares are: an automounter's folder with a mount per entry, mounts inside mounts,
// links from one share onto another. Each storage is named, and "@name" stands for where it is mounted.
struct Storage {
    const char* name;
    LateStorage::Mode mode;
    const char* inside; // the storage it is mounted in, "" for a folder of its own
};

// Where each storage of a row is mounted, and what it shows.
struct Mounts {
    std::map<std::string, std::string> root;
    std::map<std::string, fs::path> backing;
};

struct MountsRow {
    const char* name;
    std::vector<Storage> storage;
    std::function<void(const Home& h, const Mounts& m)> build;
    std::string expected;                   // as for Row, "@name" standing for each mount
    std::map<std::string, std::string> env; // set for the program, "@name" standing for a mount
};

void PrintTo(const MountsRow& row, std::ostream* out) {
    *out << row.name;
}

// Lutris' library with one game: its configpath, name and folder.
void LutrisLibrary(const fs::path& path, const std::string& configPath, const std::string& name,
                   const std::string& directory) {
    fs::create_directories(path.parent_path());
    sqlite3* opened = nullptr;
    if (sqlite3_open(path.c_str(), &opened) != SQLITE_OK) {
        throw std::runtime_error("cannot make " + path.string());
    }
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    const std::string sql = "CREATE TABLE games (name TEXT, directory TEXT, configpath TEXT);"
                            "INSERT INTO games VALUES ('" +
                            name + "', '" + directory + "', '" + configPath + "');";
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot fill " + path.string());
    }
}

// A second Steam library: the game in `library`, in the home's own list after `first`.
void SteamLibraries(const Home& h, const std::vector<std::string>& libraries) {
    std::vector<std::string> all{h.Expand("~/.local/share/Steam")};
    all.insert(all.end(), libraries.begin(), libraries.end());
    h.File(".local/share/Steam/steamapps/libraryfolders.vdf", test_support::NewLibraryFolders(all));
}

const MountsRow kMountsRows[] = {
    {"AutomountedShareThatHangsBesideOneThatAnswers",
     {{"net", LateStorage::Mode::Wake, ""},
      {"b", LateStorage::Mode::Hang, "net"},
      {"a", LateStorage::Mode::Wake, "net"}},
     [](const Home& h, const Mounts& m) {
         SteamLibraries(h, {m.root.at("b") + "/SteamLibrary", m.root.at("a") + "/SteamLibrary"});
         SteamGameIn(m.backing.at("a") / "SteamLibrary");
     },
     "@a/SteamLibrary/steamapps/common/Unreal Tournament/System | late @b/SteamLibrary: Passed over: "
     "@b/SteamLibrary did not answer within 1 s.",
     {}},
    {"LinkOnAShareThatAnswersOntoOneThatHangs",
     {{"home", LateStorage::Mode::Wake, ""}, {"dead", LateStorage::Mode::Hang, ""}},
     [](const Home& h, const Mounts& m) {
         // The share has answered for its first library when the link is met.
         fs::create_directories(m.backing.at("home") / "SteamLibrary");
         fs::create_directory_symlink(m.root.at("dead"), m.backing.at("home") / "Games");
         SteamLibraries(h, {m.root.at("home") + "/SteamLibrary", m.root.at("home") + "/Games/SteamLibrary"});
         NativeGame(h);
     },
     "~/.utpg/System | late @home/Games/SteamLibrary: Passed over: @home/Games/SteamLibrary did not answer "
     "within 1 s.",
     {}},
    {"MountInsideAShareThatAnswersHangs",
     {{"outer", LateStorage::Mode::Wake, ""}, {"inner", LateStorage::Mode::Hang, "outer"}},
     [](const Home& h, const Mounts& m) {
         SteamLibraries(h, {m.root.at("inner") + "/SteamLibrary", m.root.at("outer") + "/SteamLibrary"});
         SteamGameIn(m.backing.at("outer") / "SteamLibrary");
     },
     "@outer/SteamLibrary/steamapps/common/Unreal Tournament/System | late @inner/SteamLibrary: Passed over: "
     "@inner/SteamLibrary did not answer within 1 s.",
     {}},
    {"ShareThatAnswersLookUpsButHangsInListingsAndReads",
     {{"nas", LateStorage::Mode::Stall, ""}},
     [](const Home& h, const Mounts& m) {
         SteamLibraries(h, {m.root.at("nas") + "/SteamLibrary"});
         SteamGameIn(m.backing.at("nas") / "SteamLibrary");
         NativeGame(h);
     },
     "~/.utpg/System | late @nas/SteamLibrary/steamapps/appmanifest_13240.acf: Passed over: "
     "@nas/SteamLibrary/steamapps/appmanifest_13240.acf did not answer within 1 s.",
     {}},
    {"PrefixWhoseDriveLeadsOntoAShareThatHangsGameInAnOlderPrefix",
     {{"nas", LateStorage::Mode::Hang, ""}},
     [](const Home& h, const Mounts& m) {
         h.Prefix(".wine", true, test_support::kOlder);
         h.Prefix(".local/share/wineprefixes/ut", false, test_support::kNewer);
         std::string reg = test_support::Wine8SystemReg(true);
         reg.replace(reg.find("\"Folder\"=\"C:"), 12, "\"Folder\"=\"D:");
         h.File(".local/share/wineprefixes/ut/system.reg", reg);
         h.Modified(".local/share/wineprefixes/ut/system.reg", test_support::kNewer);
         h.Link(".local/share/wineprefixes/ut/dosdevices/d:", m.root.at("nas"));
     },
     "C:\\UnrealTournament\\System | late ~/.local/share/wineprefixes/ut/dosdevices/d:: Passed over: "
     "~/.local/share/wineprefixes/ut/dosdevices/d: did not answer within 1 s.",
     {}},
    // SQLite would read the library itself, where a share could hold it for ever: the folder under which the
    // game's relative program lies comes from a copy of the library that the search's child read.
    {"LutrisLibraryOnAShareIsReadFromACopy",
     {{"data", LateStorage::Mode::Wake, ""}},
     [](const Home& h, const Mounts& m) {
         WriteFile(m.backing.at("data") / "lutris/games/ut.yml",
                   test_support::LutrisGame("  exe: drive_c/UT/System/UnrealTournament.exe\n  prefix: " +
                                            m.root.at("data") + "/prefix\n"));
         LutrisLibrary(m.backing.at("data") / "lutris/pga.db", "ut", "UT", h.Expand("~/Games/ut"));
         GameFiles(h.Root() / "Games/ut/drive_c/UT/System");
     },
     "~/Games/ut/drive_c/UT/System | late",
     {{"XDG_DATA_HOME", "@data"}}},
};

class LateMounts : public ::testing::TestWithParam<MountsRow> {};

TEST_P(LateMounts, EachShareIsJudgedByItselfAndNoneHoldsTheSearchUp) {
    const MountsRow& row = GetParam();
    // Inner ones after the ones they are in, so that they end first.
    std::vector<std::unique_ptr<LateStorage>> storages;
    Mounts mounts;
    for (const Storage& storage : row.storage) {
        fs::path at;
        if (*storage.inside != '\0') {
            fs::create_directories(mounts.backing.at(storage.inside) / storage.name);
            at = mounts.root.at(storage.inside) + "/" + storage.name;
        }
        const double seconds = storage.mode == LateStorage::Mode::Wake ? 0 : kHangSeconds;
        storages.push_back(std::make_unique<LateStorage>(storage.mode, seconds, at));
        mounts.root[storage.name] = storages.back()->Root().string();
        mounts.backing[storage.name] = storages.back()->Backing();
    }
    std::map<std::string, std::string> env;
    for (auto [name, value] : row.env) {
        for (const auto& [storage, root] : mounts.root) {
            std::string tag = "@";
            tag += storage;
            value = Replaced(value, tag, root);
        }
        env.emplace(name, value);
    }
    std::string whyNot;
    std::string changes;
    const faults::Outcome outcome = test_support::LookInHome(
        [&](const Home& h) {
            row.build(h, mounts);
            for (const std::unique_ptr<LateStorage>& storage : storages) {
                if (whyNot.empty() && !storage->Mount(whyNot)) {
                    return;
                }
            }
        },
        env, false,
        [&](const Home& h) {
            if (!whyNot.empty()) {
                return std::string();
            }
            std::string text = SearchAsTheProgramDoes();
            // The longest first: a mount inside another has the outer one's path in its own.
            std::vector<std::pair<std::string, std::string>> names;
            for (const auto& [name, root] : mounts.root) {
                names.emplace_back(root, "@" + name);
            }
            std::sort(names.begin(), names.end(),
                      [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
            for (const auto& [root, name] : names) {
                text = Replaced(text, root, name);
            }
            return Replaced(text, h.Root().string(), "~");
        },
        changes);
    if (!whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    EXPECT_EQ(outcome, faults::Outcome::Returned(row.expected));
    EXPECT_EQ(changes, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, LateMounts, ::testing::ValuesIn(kMountsRows),
                         [](const ::testing::TestParamInfo<MountsRow>& row) { return row.param.name; });

} // namespace
