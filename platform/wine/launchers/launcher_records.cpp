/*
 * Gathers what Heroic, Lutris and Bottles recorded on disk into one list, each record pairing a
 * program's folder with a prefix. ReadLauncherRecords runs three Add functions over one vector;
 * each reads its launcher's files, hands them to a parser and skips what is missing or malformed
 * instead of failing. The parsers work on text, except the Lutris one, which queries a SQLite
 * database. Program folders go through CleanAbsolute on the way, and an empty string stands for
 * "no usable folder" from there up.
 */
#include "launcher_records.h"

#include "../../places/watched.h"
#include "../small_file.h"
#include "platform/place_watch.h"
#include "prefix_candidates.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <yaml-cpp/yaml.h>

namespace platform::wine {

namespace {

// Lutris' library grows with every game and its history; far beyond this it is not Lutris'.
constexpr std::size_t kMaxLibraryBytes = std::size_t{64} << 20;
// A library with more rows is cut at this count, whereas one over the byte limit is not read at
// all.
constexpr std::size_t kMaxLibraryGames = 10000;

// A record names a folder by a path a launcher wrote itself; one that climbs with ".." or is not absolute
// was written by something else, and where it leads is nobody's guess. The root is no game's folder.
std::string CleanAbsolute(const std::string& path) {
    // JSON can carry a NUL as an escape; a C file call would stop there and see a shorter path
    // than the one checked here.
    if (!path.starts_with('/') || path.find('\0') != std::string::npos) {
        return {};
    }
    // Rebuilt part by part, so doubled and trailing slashes vanish: "/games//Foo/" becomes
    // "/games/Foo", and "/" becomes "", the same answer as a refused path.
    std::string clean;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find('/', at);
        end = end == std::string::npos ? path.size() : end;
        const std::string_view part(path.data() + at, end - at);
        at = end + 1;
        if (part == "." || part == "..") {
            return {};
        }
        if (!part.empty()) {
            clean.append("/").append(part);
        }
    }
    return clean;
}

// "/games/Foo/run.exe" gives "/games/Foo". "/run.exe" gives "", since its folder would be the
// root, and so does a path that CleanAbsolute refuses.
std::string FolderOf(const std::string& file) {
    const std::string clean = CleanAbsolute(file);
    const std::size_t slash = clean.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : clean.substr(0, slash);
}

// A value of the wrong type reads as a missing one; without the is_string test, get would throw on
// it.
std::string StringAt(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// The array under `key` of a JSON document's top-level object, or an empty array.
nlohmann::json ArrayAt(std::string_view json, const char* key) {
    // With exceptions off, broken text parses to a discarded value, which is no object and so ends
    // as the empty array.
    nlohmann::json document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (!document.is_object()) {
        return nlohmann::json::array();
    }
    const auto array = document.find(key);
    return array != document.end() && array->is_array() ? std::move(*array) : nlohmann::json::array();
}

std::string YamlScalar(const YAML::Node& map, const char* key) {
    // A subscript on a scalar node would throw, hence the IsMap test first. IsDefined likewise
    // comes before IsScalar, because a missing key gives a node whose type may not be asked.
    const YAML::Node node = map.IsMap() ? map[key] : YAML::Node(YAML::NodeType::Undefined);
    return node.IsDefined() && node.IsScalar() ? node.Scalar() : std::string();
}

// sqlite3 reads a path after "file:" as a URI: every byte that could mean something there is escaped.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        // Unsigned before the shift: a UTF-8 byte such as 0xC3 could be negative as a char and
        // index outside kHex. Here it gives "%C3", and a "?" (0x3F) gives "%3F" instead of
        // starting the query part.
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

// sqlite3_close refuses while a statement is still open, so the statement's owner must be
// destroyed before the database's.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The text belongs to the statement and lasts only until the next step, so it is copied. An SQL
// NULL becomes "".
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

RecordKind KindOf(bool sideloaded) {
    return sideloaded ? RecordKind::HeroicAddedGame : RecordKind::HeroicGog;
}

std::string HeroicPrefixOf(const SeenRecords& seen, const std::string& appName) {
    for (const auto& [name, prefix] : seen.heroicPrefixes) {
        if (name == appName) {
            return prefix;
        }
    }
    return {};
}

void AddHeroic(const HomeEnvironment& env, const SeenRecords& seen, std::vector<LauncherRecord>& records) {
    // An unset or relative XDG folder falls back to ~/.config.
    const std::string config = env.xdgConfigHome.starts_with('/') ? env.xdgConfigHome : env.home + "/.config";
    for (const bool sideloaded : {false, true}) {
        // Both the ordinary and the Flatpak configuration are read; a game recorded in both gives
        // two records, as nothing here removes duplicates.
        for (const std::string& heroic :
             {config + "/heroic", env.home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic"}) {
            const std::optional<std::string> text = ReadSmallHostFile(
                heroic + (sideloaded ? "/sideload_apps/library.json" : "/gog_store/installed.json"),
                kMaxConfigBytes);
            if (!text) {
                continue;
            }
            for (RecordedGame& game : sideloaded ? HeroicAddedGames(*text) : HeroicGogInstalls(*text)) {
                // A GOG entry names the install folder, so "/System" is added; an added game's
                // folder is already the one its executable lies in. The game's name serves only to
                // look up the prefix, and the record's own name stays empty.
                records.push_back({KindOf(sideloaded), "",
                                   (sideloaded ? game.folder : game.folder + "/System"),
                                   HeroicPrefixOf(seen, game.name)});
            }
        }
    }
}

void AddLutris(const SeenRecords& seen, std::vector<LauncherRecord>& records) {
    std::string opened;
    std::vector<LutrisLibraryGame> library;
    for (const LutrisGameFile& file : seen.lutrisGames) {
        // The library is reloaded only when its path differs from the previous entry's, so entries
        // that share one should stay adjacent, or it is opened again.
        if (file.library != opened) {
            opened = file.library;
            library = LutrisLibrary(opened);
        }
        // Preference for the name: the library's, then the game file's, then the config path. A
        // game absent from the library keeps an empty directory, and its program is then sought
        // from the prefix.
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
            records.push_back({RecordKind::Lutris, std::move(name), std::move(folder), file.prefix});
        }
    }
}

void AddBottles(const SeenRecords& seen, std::vector<LauncherRecord>& records) {
    for (const std::string& bottle : seen.bottles) {
        const std::optional<std::string> text = ReadSmallHostFile(bottle + "/bottle.yml", kMaxConfigBytes);
        if (!text) {
            continue;
        }
        std::string name;
        // The call fills `name` before the first pass of the loop, so the body can use it. Without
        // one, the last part of the bottle's path serves.
        for (RecordedGame& program : BottlePrograms(*text, name)) {
            records.push_back({RecordKind::Bottles,
                               name.empty() ? bottle.substr(bottle.rfind('/') + 1) : name,
                               std::move(program.folder), bottle});
        }
    }
}

} // namespace

std::vector<RecordedGame> HeroicGogInstalls(std::string_view json) {
    std::vector<RecordedGame> games;
    for (const nlohmann::json& entry : ArrayAt(json, "installed")) {
        if (std::string folder = CleanAbsolute(StringAt(entry, "install_path")); !folder.empty()) {
            games.push_back({StringAt(entry, "appName"), std::move(folder)});
        }
    }
    return games;
}

std::vector<RecordedGame> HeroicAddedGames(std::string_view json) {
    std::vector<RecordedGame> games;
    for (const nlohmann::json& entry : ArrayAt(json, "games")) {
        // An entry that is no object yields its own end and is skipped; an "install" of another
        // type passes here, but StringAt then gives "" for it.
        const auto install = entry.is_object() ? entry.find("install") : entry.end();
        if (install == entry.end()) {
            continue;
        }
        if (std::string folder = FolderOf(StringAt(*install, "executable")); !folder.empty()) {
            games.push_back({StringAt(entry, "app_name"), std::move(folder)});
        }
    }
    return games;
}

std::vector<RecordedGame> BottlePrograms(std::string_view yaml, std::string& bottleName) {
    std::vector<RecordedGame> programs;
    try {
        const YAML::Node bottle = YAML::Load(std::string(yaml));
        // Set before the programs are looked at, so a bottle without any still reports its name.
        // Text that does not parse leaves the caller's string as it was.
        bottleName = YamlScalar(bottle, "Name");
        const YAML::Node listed =
            bottle.IsMap() ? bottle["External_Programs"] : YAML::Node(YAML::NodeType::Undefined);
        if (!listed.IsMap()) {
            return programs;
        }
        for (const auto& entry : listed) {
            if (std::string folder = FolderOf(YamlScalar(entry.second, "path")); !folder.empty()) {
                programs.push_back({YamlScalar(entry.second, "name"), std::move(folder)});
            }
        }
    } catch (const YAML::Exception&) {
        // What was read before the fault stands; the rest of the file is not a record.
    }
    return programs;
}

// "bin/run.exe" with directory "/games/Foo" gives "/games/Foo/bin". An absolute exe ignores both
// bases, an empty one gives "", and a directory that is not absolute gives way to the prefix.
std::string LutrisProgramFolder(const std::string& exe, const std::string& directory,
                                const std::string& prefix) {
    if (exe.empty() || exe.starts_with('/')) {
        return FolderOf(exe);
    }
    const std::string& base = directory.starts_with('/') ? directory : prefix;
    return base.starts_with('/') ? FolderOf(base + "/" + exe) : std::string();
}

std::vector<LutrisLibraryGame> LutrisLibrary(const std::string& path) {
    std::vector<LutrisLibraryGame> games;
    // Held while the database is open, when it is read from a copy.
    std::string copy;
    sqlite3* opened = nullptr;
    int status = SQLITE_CANTOPEN;
    if (places::ThroughWatch(path)) {
        // sqlite3's own reads could wait on a share for ever: it reads a copy that the watch's child made.
        std::optional<std::string> data = places::ReadWhole(path, kMaxLibraryBytes);
        if (!data) {
            return games;
        }
        copy = std::move(*data);
        status = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (status == SQLITE_OK) {
            // Taken after the move, which may relocate the bytes. sqlite3 reads this buffer in
            // place and is not told to free it, so `copy` must stay unchanged and outlive `db`;
            // being declared earlier, it is destroyed later.
            auto* const bytes = reinterpret_cast<unsigned char*>(copy.data());
            status =
                sqlite3_deserialize(opened, "main", bytes, static_cast<sqlite3_int64>(copy.size()),
                                    static_cast<sqlite3_int64>(copy.size()), SQLITE_DESERIALIZE_READONLY);
        }
    } else {
        // sqlite3 would block opening a FIFO, and a huge file is no library of games.
        const std::optional<struct stat> info = places::StatOf(path);
        if (!info || !S_ISREG(info->st_mode) || static_cast<std::size_t>(info->st_size) > kMaxLibraryBytes) {
            return games;
        }
        status = sqlite3_open_v2(FileUri(path).c_str(), &opened,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // Owned before the status is checked, because a failed open can still leave a handle that has
    // to be closed.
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
    // Starts as SQLITE_ROW and stays so when the limit ends the loop before another step; the
    // check below then keeps the rows, as it does after SQLITE_DONE.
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

std::vector<LauncherRecord> ReadLauncherRecords(const HomeEnvironment& env, const SeenRecords& seen) {
    std::vector<LauncherRecord> records;
    // The launchers' paths are built on the home folder, so without an absolute one even the
    // Lutris and Bottles records are left out.
    if (!env.home.starts_with('/')) {
        return records;
    }
    AddHeroic(env, seen, records);
    AddLutris(seen, records);
    AddBottles(seen, records);
    return records;
}

} // namespace platform::wine

namespace platform {

std::vector<LauncherRecord> LauncherRecordsOf(const PrefixesToSearch& prefixes) {
    if (prefixes.namedByWinePrefix || !prefixes.launcherFiles) {
        return {};
    }
    return wine::ReadLauncherRecords(prefixes.launcherFiles->env, prefixes.launcherFiles->seen);
}

} // namespace platform
