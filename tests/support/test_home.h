#pragma once

#include "child_process.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A player's home laid out in a temporary folder as Wine, the launchers and the games leave it; paths are
// relative to it, and "~" in a text stands for it.
namespace test_support {

inline constexpr std::time_t kOlder = 1'700'000'000;
inline constexpr std::time_t kNewer = 1'790'000'000;

// system.reg as Wine 8.0 wrote it for a 64-bit prefix (cut to a few keys), with the game's key in the 32-bit
// view ("Folder" = C:\UnrealTournament) or without it.
const std::string& Wine8SystemReg(bool withGame);

class Home {
public:
    explicit Home(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& Root() const { return root_; }

    // A prefix as Wine leaves it: system.reg (as Wine 8 wrote it, with or without the game's key),
    // dosdevices/c: -> ../drive_c, and with the game its System folder holding `clientFile`. The registry
    // file was written at `modified`.
    void Prefix(const std::string& path, bool withGame = true, std::time_t modified = kOlder,
                const std::string& clientFile = "KorboClient222.ini") const;

    void File(const std::string& path, std::string_view text) const;
    void Folder(const std::string& path) const;
    // A symbolic link at `path` whose text is `target`, "~" standing for the home.
    void Link(const std::string& path, const std::string& target) const;
    void Fifo(const std::string& path) const;
    // A listening socket's file, left behind once the socket is closed.
    void Socket(const std::string& path) const;
    void Unreadable(const std::string& path) const;
    // Sets the file's modification time.
    void Modified(const std::string& path, std::time_t when) const;

    std::string Expand(const std::string& text) const;
    // `path` with the home written "~".
    std::string Tilde(const std::string& path) const;

private:
    std::filesystem::path root_;
};

// A Lutris game file whose "game:" section holds `fields` (indented lines).
std::string LutrisGame(const std::string& fields);

// Lays out a home in a temporary folder with `build`, then runs `look` in a child process started as from
// the menu on it: HOME is the home, WINEPREFIX, WINE_PREFIXES and the XDG variables unset but for `env` ("~"
// standing for the home), as an ordinary user when `asNobody` (the files' permissions count). A crash or a
// hang of 20 s shows up as the outcome. `changes` gets what changed in the home meanwhile ("" for nothing).
faults::Outcome LookInHome(const std::function<void(const Home&)>& build,
                           const std::map<std::string, std::string>& env, bool asNobody,
                           const std::function<std::string(const Home&)>& look, std::string& changes);

// Steam's library lists in the current and the old format.
std::string NewLibraryFolders(const std::vector<std::string>& paths);
std::string OldLibraryFolders(const std::vector<std::string>& paths);

} // namespace test_support
