// Lutris: one YAML file per game in $XDG_DATA_HOME/lutris/games/ (older versions:
// $XDG_CONFIG_HOME/lutris/games/; the Flatpak under
// ~/.var/app/net.lutris.Lutris/{data,config}/lutris/games/), whose game: section names the prefix and the
// program (exe, "~" for the home). A game without a prefix runs in the first folder above its program that is
// one. Lutris' library, pga.db (SQLite) beside the games' folder, holds each game's name and folder
// (directory), under which a relative exe lies.
#include "lutris.h"

#include "launcher_search.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "yaml_text.h"

#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace game_search::launchers {

namespace {

// Lutris' library grows with every game and its history; far beyond this it is not Lutris'.
constexpr std::size_t kMaxLibraryBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxLibraryGames = 10000;

// A game's file as the prefix search read it, for its record of the game's program.
struct GameFile {
    std::string configPath; // the file's name without .yml, as pga.db's configpath names it
    std::string name;       // the game's name the file gives, or ""
    std::string library;    // the pga.db of the Lutris that keeps the file
    std::string exe;        // game: exe, "~" expanded; may be relative
    std::string prefix;     // game: prefix, when absolute
};

class LutrisSearch : public LauncherSearch {
public:
    using LauncherSearch::LauncherSearch;
    void FindPrefixes(PrefixCollector& found) override;
    void AddRecords(std::vector<LauncherRecord>& records) override;

private:
    std::vector<GameFile> games_;
};

// Lutris's own rule for a game without a prefix: from the program's folder upwards, the first folder holding
// system.reg, or whose prefix/ or pfx/ holds one.
std::string PrefixAboveProgram(platform::PlaceWatch* watch, const std::string& exe) {
    std::string folder = exe;
    for (int level = 0; level < 64; ++level) {
        const std::size_t slash = folder.rfind('/');
        // The root itself is no prefix; a program there has none.
        if (slash == std::string::npos || slash == 0) {
            return {};
        }
        folder.resize(slash);
        for (const char* sub : {"", "/prefix", "/pfx"}) {
            std::string prefix = folder + sub;
            if (IsRegularFile(watch, Join(prefix, "system.reg"))) {
                return prefix;
            }
        }
    }
    return {};
}

// sqlite3 reads a path after "file:" as a URI: every byte that could mean something there is escaped.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    // immutable: no lock is taken and no journal looked for, so a running Lutris never waits on us and
    // nothing is created beside the file.
    return uri + "?immutable=1";
}

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

extern const Launcher kLutris{"Lutris", StartOf<LutrisSearch>, RecordsAsked{2}};

void LutrisSearch::FindPrefixes(PrefixCollector& found) {
    const std::string data = DataHome(Env());
    const std::string config = ConfigHome(Env());
    const std::string flatpak = Env().home + "/.var/app/net.lutris.Lutris";
    const std::string library = data + "/lutris/pga.db";
    const std::string flatpakLibrary = flatpak + "/data/lutris/pga.db";
    for (const auto& [games, gamesLibrary] :
         {std::pair{data + "/lutris/games", library}, std::pair{config + "/lutris/games", library},
          std::pair{flatpak + "/data/lutris/games", flatpakLibrary},
          std::pair{flatpak + "/config/lutris/games", flatpakLibrary}}) {
        for (const std::string& name : FolderEntries(Watch(), games)) {
            if (found.Full()) {
                return;
            }
            if (!HasSuffix(name, ".yml") && !HasSuffix(name, ".yaml")) {
                continue;
            }
            const std::optional<std::string> text = ReadConfigFile(Watch(), Join(games, name));
            const YAML::Node document = text ? YamlMap(*text) : YAML::Node(YAML::NodeType::Undefined);
            const YAML::Node game = YamlAt(document, "game");
            const std::string givenPrefix = ExpandHome(YamlScalar(game, "prefix"), Env().home);
            const std::string givenExe = YamlScalar(game, "exe");
            const std::string exe = ExpandHome(givenExe, Env().home);
            const std::string prefix =
                givenPrefix.empty() && !exe.empty() ? PrefixAboveProgram(Watch(), exe) : givenPrefix;
            found.Offer(prefix, kLutris);
            if (!givenExe.empty()) {
                games_.push_back({name.substr(0, name.rfind('.')), YamlScalar(document, "name"), gamesLibrary,
                                  exe.empty() ? givenExe : exe, prefix});
            }
        }
    }
}

void LutrisSearch::AddRecords(std::vector<LauncherRecord>& records) {
    std::string opened;
    std::vector<LutrisLibraryGame> library;
    for (const GameFile& file : games_) {
        if (file.library != opened) {
            opened = file.library;
            library = LutrisLibrary(opened, Watch());
        }
        std::string name = file.name.empty() ? file.configPath : file.name;
        std::string directory;
        for (const LutrisLibraryGame& game : library) {
            if (game.configPath == file.configPath) {
                name = game.name.empty() ? name : game.name;
                directory = game.directory;
                break;
            }
        }
        std::string folder = LutrisProgramFolder(file.exe, directory, file.prefix);
        if (!folder.empty()) {
            records.push_back({&kLutris, RecordForm::Named, std::move(name), std::move(folder), file.prefix});
        }
    }
}

std::string LutrisProgramFolder(const std::string& exe, const std::string& directory,
                                const std::string& prefix) {
    if (exe.empty() || exe.starts_with('/')) {
        return FolderOf(exe);
    }
    const std::string& base = directory.starts_with('/') ? directory : prefix;
    return base.starts_with('/') ? FolderOf(base + "/" + exe) : std::string();
}

std::vector<LutrisLibraryGame> LutrisLibrary(const std::string& path, platform::PlaceWatch* watch) {
    std::vector<LutrisLibraryGame> games;
    // Held while the database is open, when it is read from a copy.
    std::string copy;
    sqlite3* opened = nullptr;
    int status = SQLITE_CANTOPEN;
    if (platform::OnStorageThatMayNotAnswer(watch, path)) {
        // sqlite3's own reads could wait on a share for ever: it reads a copy that the search's child made.
        std::optional<std::string> data = platform::ReadSmallFile(path, kMaxLibraryBytes, watch);
        if (!data) {
            return games;
        }
        copy = std::move(*data);
        status = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (status == SQLITE_OK) {
            auto* const bytes = reinterpret_cast<unsigned char*>(copy.data());
            status =
                sqlite3_deserialize(opened, "main", bytes, static_cast<sqlite3_int64>(copy.size()),
                                    static_cast<sqlite3_int64>(copy.size()), SQLITE_DESERIALIZE_READONLY);
        }
    } else {
        // sqlite3 would block opening a FIFO, and a huge file is no library of games.
        const std::optional<struct stat> info = platform::HostStat(watch, path);
        if (!info || !S_ISREG(info->st_mode) || static_cast<std::size_t>(info->st_size) > kMaxLibraryBytes) {
            return games;
        }
        status = sqlite3_open_v2(FileUri(path).c_str(), &opened,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    const std::unique_ptr<sqlite3, CloseDatabase> db(opened);
    if (status != SQLITE_OK) {
        return games;
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT configpath, name, directory FROM games", -1, &prepared,
                           nullptr) != SQLITE_OK) {
        return games;
    }
    const std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(prepared);
    int step = SQLITE_ROW;
    while (games.size() < kMaxLibraryGames && (step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        games.push_back(
            {ColumnText(statement.get(), 0), ColumnText(statement.get(), 1), ColumnText(statement.get(), 2)});
    }
    // A damaged library may have given rows before the fault; none of them is trusted.
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        games.clear();
    }
    return games;
}

} // namespace game_search::launchers
