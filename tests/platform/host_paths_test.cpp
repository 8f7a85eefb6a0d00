/*
 * Checks ToHostPath, which turns a Windows path and a Wine prefix into a path on the host, against
 * real folders made in a temporary prefix. The table cases create their folders below drive_c, map
 * one path and compare the answer with the canonical drive_c path plus the expected remainder. The
 * other tests add links under dosdevices for further drives, or pass paths that need no drive. In
 * all of them an empty string is the answer for a path that cannot be mapped.
 */
#include "temp_prefix.h"
#include "wine_prefix.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::wine::ToHostPath;

// Test names and failure messages show a table row by its name.
template <typename Row>
requires requires(const Row& row) {
    row.name;
}
// GoogleTest finds this by argument-dependent lookup. The constraint keeps the template from
// taking types that have no name member.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

struct MappingCase {
    const char* name;
    std::vector<std::string> folders; // made below drive_c
    std::string windowsPath;
    std::optional<std::string> expected; // below drive_c ("" is drive_c itself); nullopt: not mappable
};

class ToHostPathTest : public testing::TestWithParam<MappingCase> {
protected:
    test_support::TempPrefix prefix_;
    // Declared after prefix_ because members are initialised in that order and the folder must
    // exist before canonical can resolve it. Links in the temporary path are resolved here, as
    // they are in the mapped result.
    std::string driveC_ = fs::canonical(prefix_.DriveC()).string();
};

TEST_P(ToHostPathTest, MapsAsWineDoes) {
    for (const auto& folder : GetParam().folders) {
        // Each entry becomes a directory, even one that looks like a file name such as
        // KorboClient222.ini, so the cases test name matching and not file types.
        fs::create_directories(prefix_.DriveC() / folder);
    }
    std::string expected;
    if (GetParam().expected) {
        // An empty remainder must not leave a trailing slash: "C:\" gives the drive_c path itself,
        // while "UT/System" gives that path followed by "/UT/System". With nullopt, expected stays
        // empty.
        expected = GetParam().expected->empty() ? driveC_ : driveC_ + "/" + *GetParam().expected;
    }
    EXPECT_EQ(ToHostPath(GetParam().windowsPath, prefix_.Root().string()), expected);
}

// Dots are settled on the Windows path before it can leave the drive. For C:\Missing\..\..\..\etc
// the first ".." removes Missing, the next two stay at the drive root, and etc lands below drive_c
// instead of becoming the host's /etc.
INSTANTIATE_TEST_SUITE_P(
    HostPaths, ToHostPathTest,
    testing::Values(
        MappingCase{"ExactNames", {"UT/System"}, "C:\\UT\\System", "UT/System"},
        MappingCase{"ComponentsDifferInCase",
                    {"unrealtournament/system"},
                    "C:\\UnrealTournament\\System",
                    "unrealtournament/system"},
        MappingCase{"FileNameDiffersInCase",
                    {"UT/System/KorboClient222.ini"},
                    "C:\\ut\\SYSTEM\\korboclient222.INI",
                    "UT/System/KorboClient222.ini"},
        MappingCase{"LowerCaseDriveLetter", {"UT/System"}, "c:\\UT\\System", "UT/System"},
        MappingCase{"ForwardSlashes", {"UT/System"}, "C:/UT/System", "UT/System"},
        MappingCase{"DotComponent", {"UT/System"}, "C:\\UT\\.\\System", "UT/System"},
        MappingCase{
            "DotDotClimbsOneFolder", {"UT/System", "UT/Maps"}, "C:\\UT\\Maps\\..\\System", "UT/System"},
        MappingCase{"DotDotStopsAtDriveRoot", {"UT/System"}, "C:\\..\\..\\UT\\System", "UT/System"},
        MappingCase{"DotDotThroughMissingFolderStaysOnDrive", {}, "C:\\Missing\\..\\..\\..\\etc", "etc"},
        MappingCase{"DoubledBackslashCollapses", {"UT/System"}, "C:\\UT\\\\System", "UT/System"},
        MappingCase{"TrailingBackslash", {"UT/System"}, "C:\\UT\\System\\", "UT/System"},
        MappingCase{"DriveRoot", {}, "C:\\", ""},
        MappingCase{"MissingComponentsKeepGivenNames",
                    {"ut"},
                    "C:\\UT\\NewFolder\\File.INI",
                    "ut/NewFolder/File.INI"},
        MappingCase{
            "ExactNameWinsOverCaseVariant", {"UT/system", "UT/System"}, "C:\\UT\\System", "UT/System"},
        MappingCase{"ExactLowerCaseNameWins", {"UT/system", "UT/System"}, "C:\\UT\\system", "UT/system"},
        MappingCase{"NoDrive", {"UT"}, "UT\\System", std::nullopt},
        MappingCase{"RootWithoutDrive", {"UT"}, "\\UT", std::nullopt},
        MappingCase{"EmptyPath", {}, "", std::nullopt},
        MappingCase{"UncPath", {}, "\\\\server\\share\\UT", std::nullopt},
        MappingCase{"DriveWithoutDosdevicesEntry", {"UT"}, "D:\\UT", std::nullopt},
        MappingCase{"NoLetterBeforeColon", {"UT"}, "1:\\UT", std::nullopt}),
    [](const testing::TestParamInfo<MappingCase>& row) { return row.param.name; });

// Windows-style path of a host path through z:, with every letter upper-cased.
std::string ThroughDriveZUpperCase(const std::string& hostPath) {
    std::string windows = "Z:" + hostPath;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    std::transform(windows.begin(), windows.end(), windows.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return windows;
}

class OtherDrivesTest : public testing::Test {
protected:
    test_support::TempPrefix prefix_;
    std::string root_ = fs::canonical(prefix_.Root()).string();
};

TEST_F(OtherDrivesTest, DriveZReachesTheHostRootIgnoringCase) {
    // With z: leading to the host root, every folder from / down has to be matched ignoring case,
    // including those above the prefix.
    fs::create_symlink("/", prefix_.Root() / "dosdevices" / "z:");
    fs::create_directories(prefix_.DriveC() / "UT" / "System");
    const std::string system = root_ + "/drive_c/UT/System";
    EXPECT_EQ(ToHostPath(ThroughDriveZUpperCase(system), prefix_.Root().string()), system);
}

TEST_F(OtherDrivesTest, DriveLinkWithAbsoluteTarget) {
    fs::create_directories(prefix_.Root() / "cdrom" / "System");
    fs::create_symlink(prefix_.Root() / "cdrom", prefix_.Root() / "dosdevices" / "d:");
    EXPECT_EQ(ToHostPath("D:\\system", prefix_.Root().string()), root_ + "/cdrom/System");
}

TEST_F(OtherDrivesTest, DriveWhoseTargetIsGoneIsNotMapped) {
    // A relative link target counts from the folder that holds the link, so "../gone" means gone
    // in the prefix root, which is never created.
    fs::create_symlink("../gone", prefix_.Root() / "dosdevices" / "e:");
    EXPECT_EQ(ToHostPath("E:\\UT", prefix_.Root().string()), "");
}

TEST(HostPathTest, PathStartingWithSlashIsAlreadyAHostPath) {
    // The backslash survives and the prefix does not exist, so the path must come back unchanged
    // without a look at the prefix.
    EXPECT_EQ(ToHostPath("/home/u/UT\\System", "/nonexistent-prefix"), "/home/u/UT\\System");
}

// With two entries that differ only in case and neither spelled as asked, Wine takes the first that readdir
// returns; so does the mapping.
TEST(HostPathTest, FirstCaseInsensitiveMatchInReaddirOrderWins) {
    test_support::TempPrefix prefix;
    fs::create_directories(prefix.DriveC() / "ut");
    fs::create_directories(prefix.DriveC() / "Ut");
    // The order depends on the file system, so the test reads the folder itself to learn which
    // spelling comes first.
    std::string first;
    for (const auto& entry : fs::directory_iterator(prefix.DriveC())) {
        if (entry.path().filename() == "ut" || entry.path().filename() == "Ut") {
            first = entry.path().filename().string();
            break;
        }
    }
    EXPECT_EQ(ToHostPath("C:\\UT", prefix.Root().string()),
              fs::canonical(prefix.DriveC()).string() + "/" + first);
}

} // namespace
