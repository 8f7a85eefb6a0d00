/*
 * Lays out files, links, sockets and whole Wine prefixes below one root, and runs a check against
 * them in a child process. LookInHome ties it together: it makes the temporary home, lets `build`
 * fill it, takes a snapshot, runs `look` in the child and compares a second snapshot with the
 * first. The remaining functions produce launcher and library texts for such a home. Most layout
 * methods create missing parent folders themselves, so their calls need little order.
 */
#include "test_home.h"

#include "temp_prefix.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace test_support {

namespace fs = std::filesystem;

// system.reg files as Wine 8.0 wrote them (cut to a few keys): a 64-bit prefix after
// `wine reg add HKLM\Software\Unreal Technology\Installed Apps\UnrealTournament /v Folder /d
// C:\UnrealTournament /reg:32`, and the same prefix without that key.
const std::string& Wine8SystemReg(bool withGame) {
    const fs::path kData = KORBO_TEST_DATA_DIR;
    // Both files are read on the first call, whichever is asked for, and kept for the rest of the
    // program, so the returned references stay valid.
    static const std::string with = ReadBytes(kData / "wine8" / "game_in_wow6432node.reg");
    static const std::string without = ReadBytes(kData / "wine8" / "without_game.reg");
    return withGame ? with : without;
}

// Works once for each path, because creating the dosdevices link throws when it is already there.
void Home::Prefix(const std::string& path, bool withGame, std::time_t modified,
                  const std::string& clientFile) const {
    const fs::path prefix = root_ / path;
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directories(prefix / "drive_c");
    if (withGame) {
        fs::create_directories(prefix / "drive_c" / "UnrealTournament" / "System");
        WriteBytes(prefix / "drive_c" / "UnrealTournament" / "System" / clientFile, "[x]\n");
    }
    File(path + "/system.reg", Wine8SystemReg(withGame));
    // Must follow the write, which sets the modification time to now.
    Modified(path + "/system.reg", modified);
}

void Home::Modified(const std::string& path, std::time_t when) const {
    // utimensat takes the access time first and the modification time second; both get `when`,
    // with no nanoseconds.
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, (root_ / path).c_str(), times, 0);
}

void Home::File(const std::string& path, std::string_view text) const {
    fs::create_directories((root_ / path).parent_path());
    WriteBytes(root_ / path, text);
}

void Home::Folder(const std::string& path) const {
    fs::create_directories(root_ / path);
}

// The target need not exist, so dangling links can be laid out too. A target without "~" is stored
// as it stands and, if relative, is resolved from the link's own folder.
void Home::Link(const std::string& path, const std::string& target) const {
    fs::create_directories((root_ / path).parent_path());
    fs::create_symlink(Expand(target), root_ / path);
}

void Home::Fifo(const std::string& path) const {
    fs::create_directories((root_ / path).parent_path());
    mkfifo((root_ / path).c_str(), 0644);
}

void Home::Socket(const std::string& path) const {
    fs::create_directories((root_ / path).parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = (root_ / path).string();
    // sun_path is a small fixed array. The strict comparison keeps its last byte free for the
    // terminating zero, which comes from the zeroed struct because copy adds none.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    name.copy(address.sun_path, name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // bind is what creates the file. Closing the descriptor does not remove it; only an unlink
    // would.
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

// Takes every permission from owner, group and others. Root passes such checks anyway, so a test
// that relies on this has to look as nobody.
void Home::Unreadable(const std::string& path) const {
    fs::permissions(root_ / path, fs::perms::none);
}

// Replaces each "~", not just a leading one, so lists work too: with the home at /tmp/h, "~/a:~/b"
// becomes "/tmp/h/a:/tmp/h/b".
std::string Home::Expand(const std::string& text) const {
    std::string out = text;
    for (std::size_t at = out.find('~'); at != std::string::npos; at = out.find('~', at + 1)) {
        out.replace(at, 1, root_.string());
    }
    return out;
}

// The way back from Expand for a single path: /tmp/h/a becomes ~/a, and a path that does not start
// with the home is returned unchanged.
std::string Home::Tilde(const std::string& path) const {
    const std::string home = root_.string();
    return path.starts_with(home) ? "~" + path.substr(home.size()) : path;
}

faults::Outcome LookInHome(const std::function<void(const Home&)>& build,
                           const std::map<std::string, std::string>& env, bool asNobody,
                           const std::function<std::string(const Home&)>& look, std::string& changes) {
    const TempPrefix temp; // only for its folder, removed with everything in it
    // The TempPrefix constructor has just pointed the variable at its own root; its destructor
    // puts the caller's value back.
    unsetenv("WINEPREFIX");
    // Reachable by nobody, who may have to look (the temporary folder's own mode is 0700).
    fs::permissions(temp.Root(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // A sub-folder, so that the drive_c and dosdevices made by TempPrefix stay out of the home and
    // of both snapshots.
    const Home home(temp.Root() / "home");
    fs::create_directories(home.Root());
    build(home);
    // Taken after `build`, so the layout itself does not count as a change.
    const faults::Snapshot before = faults::TakeSnapshot(home.Root());
    faults::Outcome outcome = faults::RunInChild(
        [&] {
            // A hang ends the child, which the row reports as a crash.
            alarm(20);
            setenv("HOME", home.Root().c_str(), 1);
            // These calls run in the child, so the test program keeps its own environment.
            // Clearing comes before `env` is applied, which lets a row set any of these names
            // again.
            for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "WINE_PREFIXES", "WINEPREFIX"}) {
                unsetenv(name);
            }
            for (const auto& [name, value] : env) {
                setenv(name.c_str(), home.Expand(value).c_str(), 1);
            }
            return look(home);
        },
        {asNobody ? std::optional<fs::path>(home.Root()) : std::nullopt, std::nullopt});
    changes = faults::Changes(before, faults::TakeSnapshot(home.Root()));
    return outcome;
}

// `fields` must end with a line break, because "game_slug:" follows it directly. For example, "
// prefix: /p\n" puts one entry in the "game:" section.
std::string LutrisGame(const std::string& fields) {
    return "game:\n" + fields +
           "game_slug: unreal-tournament\nname: Unreal Tournament\nrunner: wine\nslug: "
           "unreal-tournament\nwine:\n  version: lutris-GE-Proton8-26-x86_64\n";
}

// Each path becomes a numbered block, counted from 0, with the path under its own "path" key.
// Paths go in unescaped.
std::string NewLibraryFolders(const std::vector<std::string>& paths) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + paths[i] +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4186417294026425218\"\n"
                "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"406867919\"\n\t\t}\n\t}\n";
    }
    return text + "}\n";
}

// Here a path is the direct value of its number, and the count starts at 1: {"/a", "/b"} gives "1"
// "/a" and "2" "/b". An empty list leaves just the two statistics entries.
std::string OldLibraryFolders(const std::vector<std::string>& paths) {
    std::string text = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
                       "\t\"ContentStatsID\"\t\t\"-4186417294026425218\"\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        text += "\t\"" + std::to_string(i + 1) + "\"\t\t\"" + paths[i] + "\"\n";
    }
    return text + "}\n";
}

} // namespace test_support
