// Where the System folder comes from on Windows: the computer's key, the user's key, GOG's key, Steam's
// libraries, the installers' default folders; keys naming missing folders or holding no text passed over,
// and the other installs named. Each row writes real keys through the registry API and real folders in a
// temporary folder, and states the place the folder came from. Skipped where a game or Steam is installed:
// their keys are left alone. (The program's own folder is also shown by the window suite, which runs the
// program copied into a game.)
#include "../game_search/source_names.h"
#include "client_files/client_folder.h"
#include "game_search/game_search.h"
#include "platform/files.h"
#include "win32_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using game_search::SystemFolderSource;
using win32_test::RegValue;
using win32_test::ScopedRegistryKey;
using win32_test::StringValue;
using win32_test::WriteBytes;

// Written without a leading backslash, as ScopedRegistryKey needs. The game's and Steam's keys are
// used under both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, GOG's only under the former.
constexpr char kGameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
constexpr char kGogKey[] = "Software\\GOG.com\\Games\\1207658692";
constexpr char kSteamKey[] = "Software\\Valve\\Steam";

// An environment variable set for a row and set back after it.
class ScopedVariable {
public:
    // Keeps the pointer, not a copy of the name, so `name` must outlive the object; the callers
    // here pass literals.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // Windows limits a variable to 32767 characters, so any value fits with its NUL.
        char old[32768];
        const DWORD length = GetEnvironmentVariableA(name, old, sizeof old);
        // A length of 0 means there was no value to save, and one not below the buffer size means
        // nothing was copied. In both cases old_ stays empty.
        if (length > 0 && length < sizeof old) {
            old_ = std::string(old, length);
        }
        SetEnvironmentVariableA(name, value.c_str());
    }
    // A null value deletes the variable, so one that was not set before the row is unset again.
    ~ScopedVariable() { SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The keys and folders a row writes; every key is removed again. The system drive and Program Files are
// folders of its own, so that the stage's drive C does not count.
class Places {
public:
    // Path() reads temp_, so the two variables can be set here only because temp_ is initialised
    // before them. SystemDrive becomes ~\C without a trailing backslash, the form of the real
    // "C:", and a default folder such as C:\UnrealTournament is then looked for at
    // ~\C\UnrealTournament.
    Places()
        : computer_(kGameKey), user_(kGameKey, HKEY_CURRENT_USER), gog_(kGogKey),
          steamUser_(kSteamKey, HKEY_CURRENT_USER), steamComputer_(kSteamKey),
          systemDrive_("SystemDrive", Path("C")),
          programFiles_("ProgramFiles(x86)", Path("C\\Program Files (x86)")) {}

    // One key that existed beforehand makes the whole set unusable. Tests must ask this before
    // calling a setter.
    bool Usable() const {
        return computer_.Usable() && user_.Usable() && gog_.Usable() && steamUser_.Usable() &&
               steamComputer_.Usable();
    }

    const win32_test::TempFolder& Temp() const { return temp_; }
    std::string Path(const std::string& relative) const { return temp_ / relative; }

    // The setters write the 32-bit view alone. On 64-bit Windows HKEY_LOCAL_MACHINE\Software
    // differs between the views, so a search of the 64-bit view only would miss these keys.
    void ComputerFolder(const RegValue& value) { computer_.Write(KEY_WOW64_32KEY, {value}); }
    // Takes a whole RegValue and not just a folder, so that a row can give the value a wrong type.
    void UserFolder(const RegValue& value) { user_.Write(KEY_WOW64_32KEY, {value}); }
    void GogFolder(const std::string& folder) { gog_.Write(KEY_WOW64_32KEY, {StringValue("path", folder)}); }
    // The user's key names Steam's folder in SteamPath, the computer's key in InstallPath; the two
    // setters let a row test either way in.
    void SteamPath(const std::string& folder) {
        steamUser_.Write(KEY_WOW64_32KEY, {StringValue("SteamPath", folder)});
    }
    void SteamInstallPath(const std::string& folder) {
        steamComputer_.Write(KEY_WOW64_32KEY, {StringValue("InstallPath", folder)});
    }

    // The game's own files in the folder `relative` (a System folder), and a client file.
    void Game(const std::string& relative, const std::string& clientFile = "KorboClient222.ini") const {
        // Folders first, since Windows does not create missing parents when a file is made.
        Folders(relative);
        // Core.u and UnrealTournament.ini together mark a folder as holding the game. Rows that
        // write just one of them, or only a client file, expect the folder not to count.
        WriteBytes(Path(relative + "\\Core.u"), "core");
        WriteBytes(Path(relative + "\\UnrealTournament.ini"), "[Engine.Engine]\r\n");
        WriteBytes(Path(relative + "\\" + clientFile), "[x]\r\n");
    }

    // `relative` needs a folder part: "Disc\System\Readme.txt" makes Disc and Disc\System and then
    // writes the file.
    void File(const std::string& relative, const std::string& bytes) const {
        Folders(relative.substr(0, relative.find_last_of('\\')));
        WriteBytes(Path(relative), bytes);
    }

    // A Steam library at `relative` holding the game's manifest naming `installDir`, and the game there.
    void SteamGame(const std::string& relative, const std::string& installDir = "Unreal Tournament",
                   const std::string& clientFile = "KorboClient222.ini") const {
        // `installDir` goes into the manifest exactly as given, so its backslashes must already be
        // doubled. It does not move the game, which is always put in common\Unreal Tournament; a
        // row can thus make the manifest point somewhere else.
        File(relative + "\\steamapps\\appmanifest_13240.acf",
             "\"AppState\"\n{\n\t\"appid\"\t\t\"13240\"\n\t\"installdir\"\t\t\"" + installDir + "\"\n}\n");
        Game(relative + "\\steamapps\\common\\Unreal Tournament\\System", clientFile);
    }

    // libraryfolders.vdf of the Steam folder `relative`, as Steam writes it (backslashes doubled).
    void LibraryList(const std::string& relative, const std::vector<std::string>& libraries) const {
        std::string text = "\"libraryfolders\"\n{\n";
        // Libraries are numbered from "0" in the order given, which is also the order in which the
        // search is expected to try them.
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            std::string escaped;
            for (const char c : libraries[i]) {
                // Q:\Unmounted is written as Q:\\Unmounted; the reader has to undo this to get the
                // path back.
                escaped += c == '\\' ? "\\\\" : std::string(1, c);
            }
            text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escaped + "\"\n\t}\n";
        }
        File(relative + "\\steamapps\\libraryfolders.vdf", text + "}\n");
    }

private:
    // Makes each level in turn, because CreateDirectory makes only one. "UT\System" first gives
    // ~\UT (start 0, end 2), then ~\UT\System (start 3, end 9); start becomes 10, past the length
    // of 9, and the loop ends.
    void Folders(const std::string& relative) const {
        std::string path = temp_.Path();
        std::size_t start = 0;
        while (start <= relative.size()) {
            // After the last separator find() returns npos, which min() turns into the end of the
            // string.
            const std::size_t end = std::min(relative.find('\\', start), relative.size());
            path += "\\" + relative.substr(start, end - start);
            // The result is ignored because a level made by an earlier call, such as the C folder
            // of a row with several default folders, fails here as already existing.
            CreateDirectoryA(path.c_str(), nullptr);
            start = end + 1;
        }
    }

    // Declared first so that it is destroyed last: the variables are set back, then the keys are
    // deleted, and the folder they point into goes at the end.
    win32_test::TempFolder temp_;
    ScopedRegistryKey computer_;
    ScopedRegistryKey user_;
    ScopedRegistryKey gog_;
    ScopedRegistryKey steamUser_;
    ScopedRegistryKey steamComputer_;
    ScopedVariable systemDrive_;
    ScopedVariable programFiles_;
};

// The place, the System folder with the temporary folder written "~", and the client files there.
std::string Describe(const Places& places) {
    // OfProcess() looks at the real registry and environment, so the row's Places must still be
    // alive during this call.
    const game_search::GameFolder game = game_search::FindGame(platform::SearchEnvironment::OfProcess());
    const std::string& system = game.systemPath;
    const game_search::SystemFolderOrigin& origin = game.origin;
    // The temporary folder has a new name on each run. Writing it as "~" gives a fixed text to
    // compare, so ...\UT\System reads ~\UT\System; paths outside it are shown whole.
    const auto tilde = [&](const std::string& path) {
        return path.starts_with(places.Temp().Path()) ? "~" + path.substr(places.Temp().Path().size()) : path;
    };
    std::string text = SourceName(origin.source);
    if (!origin.library.empty()) {
        text += " " + tilde(origin.library);
    }
    // With no System folder the text ends at the source, as in "none"; passed-over keys and other
    // installs are not added.
    if (system.empty()) {
        return text;
    }
    text += " -> " + tilde(system);
    // Lists through the files object that the search returned, with the greatest name first.
    for (const std::string& name : client_files::ListClientFiles(game.files, system)) {
        text += " " + name;
    }
    for (const game_search::PassedOverKey& key : origin.passedOver) {
        // A value of the wrong type holds no folder text, so the words "wrong type" stand in its
        // place.
        text += " [passed over: " + SourceName(key.key) + " " +
                (key.wrongType ? "wrong type" : tilde(key.folder)) + "]";
    }
    for (const game_search::OtherInstall& other : origin.alsoFound) {
        text += " [also: " + SourceName(other.source) + " " + tilde(other.systemPath) + "]";
    }
    return text;
}

// `build` runs on new, empty Places before the search, and `expected` is the full text from
// Describe, so an extra note fails the row as surely as a wrong folder.
struct SearchRow {
    const char* name;
    std::function<void(Places&)> build;
    std::string expected;
};

void PrintTo(const SearchRow& row, std::ostream* out) {
    *out << row.name;
}

// The text reads: source, Steam library if there is one, "->", System folder, client files, then
// bracketed notes. Where several places hold a game, the losing ones usually get another client
// file number, such as 300, so a wrong choice shows in the file name too. In these rows "also"
// names installs found through the user's or GOG's key; copies in Steam or the default folders
// that lose are not mentioned.
const SearchRow kRows[] = {
    // Each place alone.
    {"ThisUsersKey",
     [](Places& p) {
         // The key names the install folder and the search adds \System to it.
         p.UserFolder(StringValue("Folder", p.Path("UT")));
         p.Game("UT\\System");
     },
     "user -> ~\\UT\\System KorboClient222.ini"},
    {"GogsKey",
     [](Places& p) {
         p.GogFolder(p.Path("GOG Games\\UT GOTY"));
         p.Game("GOG Games\\UT GOTY\\System");
     },
     "GOG -> ~\\GOG Games\\UT GOTY\\System KorboClient222.ini"},
    {"SteamsOwnFolderWrittenWithSlashes",
     [](Places& p) {
         std::string steam = p.Path("Steam");
         // The key gets forward slashes and one at the end, yet the expected library is plain
         // ~\Steam: the search has to convert the separators and drop the last one.
         std::replace(steam.begin(), steam.end(), '\\', '/');
         p.SteamPath(steam + "/");
         p.SteamGame("Steam");
     },
     "Steam ~\\Steam -> ~\\Steam\\steamapps\\common\\Unreal Tournament\\System KorboClient222.ini"},
    {"SteamsSecondLibraryThroughTheComputersKey",
     [](Places& p) {
         p.SteamInstallPath(p.Path("Steam"));
         // Steam's own folder is listed first but has no manifest, so the search must go on to the
         // second library.
         p.LibraryList("Steam", {p.Path("Steam"), p.Path("SteamLibrary")});
         p.SteamGame("SteamLibrary");
     },
     "Steam ~\\SteamLibrary -> ~\\SteamLibrary\\steamapps\\common\\Unreal Tournament\\System "
     "KorboClient222.ini"},
    {"CommunityInstallersDefaultFolder", [](Places& p) { p.Game("C\\UnrealTournament\\System"); },
     "default -> ~\\C\\UnrealTournament\\System KorboClient222.ini"},
    {"GogsDefaultFolder", [](Places& p) { p.Game("C\\GOG Games\\Unreal Tournament GOTY\\System"); },
     "default -> ~\\C\\GOG Games\\Unreal Tournament GOTY\\System KorboClient222.ini"},
    {"GogGalaxysDefaultFolder",
     [](Places& p) { p.Game("C\\Program Files (x86)\\GOG Galaxy\\Games\\Unreal Tournament GOTY\\System"); },
     "default -> ~\\C\\Program Files (x86)\\GOG Galaxy\\Games\\Unreal Tournament GOTY\\System "
     "KorboClient222.ini"},
    {"NothingAnywhere", [](Places&) {}, "none"},

    // Two places at once: the order.
    {"ComputersKeyWins",
     [](Places& p) {
         p.ComputerFolder(StringValue("Folder", p.Path("Disc")));
         p.UserFolder(StringValue("Folder", p.Path("UT")));
         p.Game("UT\\System", "KorboClient300.ini");
         p.SteamPath(p.Path("Steam"));
         p.SteamGame("Steam", "Unreal Tournament", "KorboClient301.ini");
         // Makes Disc\System without any game file, which is why no client file follows the folder
         // in the expected text.
         p.File("Disc\\System\\Readme.txt", "");
     },
     // A folder that exists is taken as it stands, whether or not it holds the game.
     "computer -> ~\\Disc\\System [also: user ~\\UT\\System]"},
    {"StaleComputersKeyPassedOverForTheUsersKey",
     [](Places& p) {
         // Gone is never created, so this key gives way to the user's. In the next row nothing
         // else is found, and the same missing folder is then both the result and a passed-over
         // key.
         p.ComputerFolder(StringValue("Folder", p.Path("Gone")));
         p.UserFolder(StringValue("Folder", p.Path("UT")));
         p.Game("UT\\System");
     },
     "user -> ~\\UT\\System KorboClient222.ini [passed over: computer ~\\Gone\\System]"},
    {"StaleComputersKeyShownWhenNoPlaceHoldsTheGame",
     [](Places& p) { p.ComputerFolder(StringValue("Folder", p.Path("Gone"))); },
     "computer -> ~\\Gone\\System [passed over: computer ~\\Gone\\System]"},
    {"UsersAndGogsKeysNamingMissingFoldersPassedOver",
     [](Places& p) {
         // Two keys fail before Steam is reached; they must be noted in the order they were tried,
         // the user's before GOG's.
         p.UserFolder(StringValue("Folder", p.Path("Gone")));
         p.GogFolder(p.Path("Missing"));
         p.SteamPath(p.Path("Steam"));
         p.SteamGame("Steam");
     },
     "Steam ~\\Steam -> ~\\Steam\\steamapps\\common\\Unreal Tournament\\System KorboClient222.ini "
     "[passed over: user ~\\Gone\\System] [passed over: GOG ~\\Missing\\System]"},
    {"UsersKeyBeforeGogs",
     [](Places& p) {
         p.UserFolder(StringValue("Folder", p.Path("UT")));
         p.Game("UT\\System");
         p.GogFolder(p.Path("GOG"));
         p.Game("GOG\\System", "KorboClient300.ini");
     },
     "user -> ~\\UT\\System KorboClient222.ini [also: GOG ~\\GOG\\System]"},
    {"GogsBeforeSteam",
     [](Places& p) {
         // GOG's key wins, and Steam's complete install, marked by 300, gets no "also" note.
         p.GogFolder(p.Path("GOG"));
         p.Game("GOG\\System");
         p.SteamPath(p.Path("Steam"));
         p.SteamGame("Steam", "Unreal Tournament", "KorboClient300.ini");
     },
     "GOG -> ~\\GOG\\System KorboClient222.ini"},
    {"SteamBeforeTheDefaultFolders",
     [](Places& p) {
         p.SteamPath(p.Path("Steam"));
         p.SteamGame("Steam");
         p.Game("C\\UnrealTournament\\System", "KorboClient300.ini");
     },
     "Steam ~\\Steam -> ~\\Steam\\steamapps\\common\\Unreal Tournament\\System KorboClient222.ini"},
    {"CommunityFolderBeforeGogsBeforeGalaxys",
     [](Places& p) {
         // Three complete default folders: 222 marks the one that must win, 300 and 301 the later
         // ones.
         p.Game("C\\UnrealTournament\\System");
         p.Game("C\\GOG Games\\Unreal Tournament GOTY\\System", "KorboClient300.ini");
         p.Game("C\\Program Files (x86)\\GOG Galaxy\\Games\\Unreal Tournament GOTY\\System",
                "KorboClient301.ini");
     },
     "default -> ~\\C\\UnrealTournament\\System KorboClient222.ini"},

    // Bad input: skipped, and the search goes on.
    {"KeysNamingFoldersWithoutTheGameOrNoText",
     [](Places& p) {
         // Four raw bytes, the number 5 in little-endian order; the `s` suffix is needed to keep
         // the three zero bytes.
         p.UserFolder(RegValue{"Folder", REG_DWORD, "\x05\0\0\0"s});
         p.GogFolder(p.Path("Empty"));
         // The folder exists but has only Core.u, so GOG's key is skipped without a note: "passed
         // over" is for a missing folder or a wrong type. The computer's key differs, as an
         // existing folder there is taken even without the game.
         p.File("Empty\\System\\Core.u", "core");
         p.SteamPath(p.Path("Steam"));
         p.SteamGame("Steam");
     },
     "Steam ~\\Steam -> ~\\Steam\\steamapps\\common\\Unreal Tournament\\System KorboClient222.ini "
     "[passed over: user wrong type]"},
    {"LibrariesDamagedUnmountedOrLeadingElsewhere",
     [](Places& p) {
         p.SteamPath(p.Path("Steam"));
         p.LibraryList("Steam",
                       {"Q:\\Unmounted", p.Path("Up"), p.Path("Slash"), p.Path("Broken"), p.Path("Good")});
         // The manifest text decodes to ..\..\UT, which from Up\steamapps\common leads to Up\UT. A
         // complete game waits there with 301, so following the path would show; 300 would show
         // that the manifest was ignored.
         p.SteamGame("Up", "..\\\\..\\\\UT", "KorboClient300.ini");
         p.Game("Up\\UT\\System", "KorboClient301.ini");
         // The same with forward slashes: a/../../UT climbs from common to Slash\steamapps\UT,
         // where 303 waits.
         p.SteamGame("Slash", "a/../../UT", "KorboClient302.ini");
         p.Game("Slash\\steamapps\\UT\\System", "KorboClient303.ini");
         // The manifest breaks off inside a quoted value. It must count as naming no folder, and
         // the search goes on to Good.
         p.File("Broken\\steamapps\\appmanifest_13240.acf", "\"AppState\" { \"installdir\" \"Unreal");
         p.SteamGame("Good");
     },
     "Steam ~\\Good -> ~\\Good\\steamapps\\common\\Unreal Tournament\\System KorboClient222.ini"},
    {"DamagedLibraryListLeavesSteamsOwnFolder",
     [](Places& p) {
         p.SteamPath(p.Path("Steam"));
         // The list ends with two blocks open and gives no library, so Steam's own folder must be
         // tried without its help.
         p.File("Steam\\steamapps\\libraryfolders.vdf", "\"libraryfolders\" { \"0\" {");
         p.SteamGame("Steam");
     },
     "Steam ~\\Steam -> ~\\Steam\\steamapps\\common\\Unreal Tournament\\System KorboClient222.ini"},
    {"DefaultFoldersWithoutTheGamesFiles",
     [](Places& p) {
         // Each default folder fails in its own way: Core.u without UnrealTournament.ini, a client
         // file with neither, and a System that is a file and not a folder.
         p.File("C\\UnrealTournament\\System\\Core.u", "core");
         p.File("C\\GOG Games\\Unreal Tournament GOTY\\System\\KorboClient222.ini", "[x]\r\n");
         p.File("C\\Program Files (x86)\\GOG Galaxy\\Games\\Unreal Tournament GOTY\\System", "a file");
     },
     "none"},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// row names have no spaces.
std::string RowName(const testing::TestParamInfo<SearchRow>& row) {
    return row.param.name;
}

class Win32SystemFolderSearch : public testing::TestWithParam<SearchRow> {};

TEST_P(Win32SystemFolderSearch, FindsTheFirstPlaceHoldingTheGame) {
    // Made inside the test, so each row starts from new keys and an empty folder, and Usable() is
    // asked before `build` writes anything.
    Places places;
    if (!places.Usable()) {
        GTEST_SKIP() << "the game or Steam is installed here; their keys are left alone";
    }
    GetParam().build(places);
    EXPECT_EQ(Describe(places), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Places, Win32SystemFolderSearch, testing::ValuesIn(kRows), RowName);

// A player with two installs starts the program from the one they mean: the program's own install wins over
// the computer's key, which is named as the other one.
TEST(Win32ProgramsOwnGame, WinsOverTheComputersKey) {
    Places places;
    const std::string folder = platform::ProgramFolder();
    // Core.u beside the test program would mean a real game there, whose files the cleanup below
    // would delete.
    if (!places.Usable() || platform::FileExists({}, folder + "\\Core.u")) {
        GTEST_SKIP() << "the game's keys or files are here already; they are left alone";
    }
    // Created before the files are, so they are deleted even if the second write throws or an
    // ASSERT returns early. Deleting a file that was never made simply fails.
    struct GameFilesHere {
        std::string folder;
        ~GameFilesHere() {
            DeleteFileA((folder + "\\Core.u").c_str());
            DeleteFileA((folder + "\\UnrealTournament.ini").c_str());
        }
    } here{folder};
    // These two files are enough to make the program's own folder count as the game.
    platform::ReplaceFileContents({}, folder + "\\Core.u", "core");
    platform::ReplaceFileContents({}, folder + "\\UnrealTournament.ini", "[Engine.Engine]\r\n");
    places.ComputerFolder(StringValue("Folder", places.Path("UT")));
    places.Game("UT\\System");

    const game_search::GameFolder game = game_search::FindGame(platform::SearchEnvironment::OfProcess());
    EXPECT_EQ(game.origin.source, SystemFolderSource::ProgramFolder);
    // The program's folder is itself taken as the System folder, with nothing added, whereas the
    // key's folder below gets \System.
    EXPECT_EQ(game.systemPath, folder);
    // ASSERT, not EXPECT: front() on an empty vector would be undefined behaviour.
    ASSERT_EQ(game.origin.alsoFound.size(), 1U);
    EXPECT_EQ(game.origin.alsoFound.front().systemPath, places.Path("UT") + "\\System");
}

} // namespace
