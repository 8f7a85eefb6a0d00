// What one run reads of a registry file is used again only while the file is provably the same: each row
// asks for the System folder in a home whose files have settled, asks again unchanged (the answers are
// reused, nothing is read), changes the home in one way, and asks a third time, which must see the change.
#include "client_files/system_folder.h"
#include "client_files/system_folder_origin.h"
#include "registry_answers.h"
#include "temp_prefix.h"
#include "test_home.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using faults::Outcome;
using test_support::Home;

// The game's key in the 32-bit view naming `folder`, as Wine writes it, in a file of `size` bytes at least.
std::string SystemReg(const std::string& folder) {
    return test_support::Wine8SystemReg(false) +
           "\n[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament] "
           "1797412867\n"
           "#time=1dd8d3ec8130ccc\n\"Folder\"=\"" +
           test_support::EscapeRegString(folder) + "\"\n";
}

// The file written anew in place: the same inode, the same size when the text has it.
void Rewrite(const fs::path& file, const std::string& text) {
    test_support::WriteBytes(file, text);
}

// What the lookup gives: the System folder on this computer, "~" for the home.
std::string Ask(const Home& home) {
    const std::string system = client_files::GetSystemPath();
    if (system.empty()) {
        return "none";
    }
    return home.Tilde(client_files::LastSystemFolderOrigin().hostFolder);
}

struct ReuseRow {
    const char* name;
    std::function<void(const Home&)> build;
    std::function<void(const Home&)> change; // made between the second and the third ask
    std::string before;                      // what the first two asks give
    std::string after;                       // what the third gives
};

void PrintTo(const ReuseRow& row, std::ostream* out) {
    *out << row.name;
}

void GamePrefix(const Home& h, const std::string& path, const std::string& folder) {
    h.Prefix(path, false);
    h.Folder(path + "/drive_c/" + folder + "/System");
    h.File(path + "/system.reg", SystemReg("C:\\" + folder));
}

const ReuseRow kRows[] = {
    {"RewrittenInPlaceWithinTheSameSecondAndSize",
     [](const Home& h) {
         GamePrefix(h, ".wine", "UT");
         h.Folder(".wine/drive_c/UX/System");
     },
     [](const Home& h) { Rewrite(h.Root() / ".wine/system.reg", SystemReg("C:\\UX")); },
     "~/.wine/drive_c/UT/System", "~/.wine/drive_c/UX/System"},
    {"ReplacedByRename",
     [](const Home& h) {
         GamePrefix(h, ".wine", "UT");
         h.Folder(".wine/drive_c/Other/System");
     },
     [](const Home& h) {
         h.File(".wine/system.reg.new", SystemReg("C:\\Other"));
         fs::rename(h.Root() / ".wine/system.reg.new", h.Root() / ".wine/system.reg");
     },
     "~/.wine/drive_c/UT/System", "~/.wine/drive_c/Other/System"},
    {"TouchedBackToItsOldModificationTime",
     [](const Home& h) {
         GamePrefix(h, ".wine", "UT");
         h.Folder(".wine/drive_c/UX/System");
     },
     [](const Home& h) {
         const fs::path file = h.Root() / ".wine/system.reg";
         const auto old = fs::last_write_time(file);
         Rewrite(file, SystemReg("C:\\UX"));
         fs::last_write_time(file, old);
     },
     "~/.wine/drive_c/UT/System", "~/.wine/drive_c/UX/System"},
    {"NewerPrefixAppears", [](const Home& h) { GamePrefix(h, ".wine", "UT"); },
     [](const Home& h) { GamePrefix(h, ".local/share/wineprefixes/new", "UT"); }, "~/.wine/drive_c/UT/System",
     "~/.local/share/wineprefixes/new/drive_c/UT/System"},
    {"GamesValueRemoved", [](const Home& h) { GamePrefix(h, ".wine", "UT"); },
     [](const Home& h) { Rewrite(h.Root() / ".wine/system.reg", test_support::Wine8SystemReg(false)); },
     "~/.wine/drive_c/UT/System", "none"},
    {"SteamLibraryUnmounted",
     [](const Home& h) {
         h.Prefix(".wine", false);
         h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                test_support::NewLibraryFolders({h.Expand("~/mnt/lib")}));
         h.File("mnt/lib/steamapps/appmanifest_13240.acf", "\"AppState\" { \"installdir\" \"UT\" }");
         h.File("mnt/lib/steamapps/common/UT/System/Core.u", "core");
         h.File("mnt/lib/steamapps/common/UT/System/UnrealTournament.exe", "MZ");
     },
     [](const Home& h) { fs::rename(h.Root() / "mnt/lib", h.Root() / "mnt/gone"); },
     "~/mnt/lib/steamapps/common/UT/System", "none"},
};

std::string RowName(const testing::TestParamInfo<ReuseRow>& row) {
    return row.param.name;
}

class RegistryReuse : public testing::TestWithParam<ReuseRow> {};

TEST_P(RegistryReuse, EveryAskSeesTheChange) {
    const ReuseRow& row = GetParam();
    std::string changes;
    const Outcome outcome = test_support::LookInHome(
        row.build, {}, false,
        [&](const Home& home) {
            // Only a file changed a while before it is read has answers worth keeping.
            std::this_thread::sleep_for(
                std::chrono::seconds(platform::wine::RegistryAnswers::kSettledSeconds) +
                std::chrono::milliseconds(100));
            const std::string first = Ask(home);
            const std::size_t hits = platform::wine::RegistryAnswers::OfProcess().Hits();
            const std::string second = Ask(home);
            const bool reused = platform::wine::RegistryAnswers::OfProcess().Hits() > hits;
            row.change(home);
            const std::string third = Ask(home);
            return first + " | " + second + (reused ? " (reused)" : " (read again)") + " | " + third;
        },
        changes);
    EXPECT_EQ(outcome, Outcome::Returned(row.before + " | " + row.before + " (reused) | " + row.after));
}

INSTANTIATE_TEST_SUITE_P(Changes, RegistryReuse, testing::ValuesIn(kRows), RowName);

// A file changed within the last second may change again without its times moving: its answers are not
// kept, and every ask reads it.
TEST(RegistryReuse, AFileJustWrittenIsReadAtEveryAsk) {
    std::string changes;
    const Outcome outcome = test_support::LookInHome(
        [](const Home& h) { GamePrefix(h, ".wine", "UT"); }, {}, false,
        [](const Home& home) {
            const std::string first = Ask(home);
            const std::size_t hits = platform::wine::RegistryAnswers::OfProcess().Hits();
            Ask(home);
            return first + (platform::wine::RegistryAnswers::OfProcess().Hits() > hits ? " (reused)" : "");
        },
        changes);
    EXPECT_EQ(outcome, Outcome::Returned("~/.wine/drive_c/UT/System"));
}

} // namespace
