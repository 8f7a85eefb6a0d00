/*
 * Exercises listing, naming and deletion of client files against real files in a temporary prefix.
 * The tests create entries through host paths, then call the functions with Windows paths such as
 * C:\UT\System, so each listing or deletion also depends on the prefix's Space() leading to that
 * same folder. Listing cases are table rows run through one shared body; edge cases and deletion
 * build their own prefix.
 */
#include "client_files/client_folder.h"
#include "temp_prefix.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using client_files::ListClientFiles;
using Names = std::vector<std::string>;

struct ListingCase {
    const char* name;
    Names files;   // made as files in the System folder
    Names folders; // made as sub-folders
    // Compared element by element, so the order counts as well as the names.
    Names expected;
};

class ListClientFilesTest : public testing::TestWithParam<ListingCase> {
protected:
    // Must stay declared before system_, whose initialiser calls it. GoogleTest builds a new
    // fixture for each row, so rows share no prefix object.
    test_support::TempPrefix prefix_;
    fs::path system_ = prefix_.MakeSystemFolder();
};

TEST_P(ListClientFilesTest, ListsMatchingEntriesGreatestFirst) {
    for (const auto& file : GetParam().files) {
        test_support::WriteBytes(system_ / file, "[KorboClient222.X]\n");
    }
    for (const auto& folder : GetParam().folders) {
        fs::create_directory(system_ / folder);
    }
    EXPECT_EQ(ListClientFiles(prefix_.Space(), "C:\\UT\\System"), GetParam().expected);
}

// Order is descending text with case ignored. KorboClient222 comes before KorboClient1000 because
// '2' beats '1' at the first differing character, although 1000 is the larger number. By raw bytes
// korboclient225 would lead its row, since 'k' sorts above 'K'; ignoring case puts it between 230
// and 222.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ListClientFilesTest,
    testing::Values(ListingCase{"EmptyFolder", {}, {}, {}},
                    ListingCase{"OnlyOtherFiles", {"User.ini", "KorboClient222.int", "Korbo222.ini"}, {}, {}},
                    ListingCase{"SingleFile", {"KorboClient222.ini"}, {}, {"KorboClient222.ini"}},
                    ListingCase{"SortIgnoresCaseDescending",
                                {"KorboClient222.ini", "KorboClient230.ini", "korboclient225.ini"},
                                {},
                                {"KorboClient230.ini", "korboclient225.ini", "KorboClient222.ini"}},
                    ListingCase{"TextOrderNotNumeric",
                                {"KorboClient222.ini", "KorboClient1000.ini"},
                                {},
                                {"KorboClient222.ini", "KorboClient1000.ini"}},
                    ListingCase{
                        "PatternMatchIgnoresCase", {"KORBOCLIENT224.INI"}, {}, {"KORBOCLIENT224.INI"}},
                    ListingCase{"FoldersAreListedLikeFiles",
                                {"KorboClient222.ini"},
                                {"KorboClientOld.ini"},
                                {"KorboClientOld.ini", "KorboClient222.ini"}}),
    [](const testing::TestParamInfo<ListingCase>& row) { return row.param.name; });

TEST(ListClientFilesEdgeTest, NoSystemPathOrMissingFolderGivesEmptyList) {
    test_support::TempPrefix prefix;
    // A file at the drive root must not be found through an empty path.
    test_support::WriteBytes(prefix.DriveC() / "KorboClient222.ini", "");
    EXPECT_TRUE(ListClientFiles(prefix.Space(), "").empty());
    // This folder is not created, and the result must be an empty list, not an exception.
    EXPECT_TRUE(ListClientFiles(prefix.Space(), "C:\\NoSuchGame\\System").empty());
}

TEST(CatalogueNamesTest, BuildsNamesAndPathsWithoutNormalising) {
    EXPECT_EQ(client_files::GetTargetFileName("500"), "KorboClient500.ini");
    // Unescaped, the folder is C:\UT\\System: its doubled backslash must survive, and one more
    // joins the file name.
    EXPECT_EQ(client_files::ClientFilePath("C:\\UT\\\\System", "KorboClient222.ini"),
              "C:\\UT\\\\System\\KorboClient222.ini");
}

TEST(RemoveClientFileTest, DeletesWritableFileAndRefusesReadOnlyOne) {
    test_support::TempPrefix prefix;
    const fs::path system = prefix.MakeSystemFolder();
    test_support::WriteBytes(system / "KorboClient222.ini", "a");
    test_support::WriteBytes(system / "KorboClient223.ini", "b");
    // On POSIX, unlinking needs write permission on the folder, not on the file, so a plain unlink
    // would succeed here. The expected refusal has to come from looking at the file's own mode.
    fs::permissions(system / "KorboClient223.ini", fs::perms::owner_read | fs::perms::group_read);

    EXPECT_TRUE(client_files::RemoveClientFile(prefix.Space(), "C:\\UT\\System\\KorboClient222.ini"));
    EXPECT_FALSE(fs::exists(system / "KorboClient222.ini"));
    EXPECT_FALSE(client_files::RemoveClientFile(prefix.Space(), "C:\\UT\\System\\KorboClient223.ini"));
    EXPECT_TRUE(fs::exists(system / "KorboClient223.ini"));
    // The first call already deleted this file, so a missing file must give false too.
    EXPECT_FALSE(client_files::RemoveClientFile(prefix.Space(), "C:\\UT\\System\\KorboClient222.ini"));
}

} // namespace
