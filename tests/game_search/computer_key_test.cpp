/*
 * Checks how the game's Folder value in the computer part of a Wine registry becomes the System
 * path. A test first fills the registry of its own TempPrefix, then runs the lookup in this
 * process, so the write has to come before the read. ReadUTFolder gives the value as stored, while
 * GetSystemPath goes through the whole FindGame search and gives the path with System appended.
 */
#include "game_search/game_search.h"
#include "platform/errors.h"
#include "temp_prefix.h"

#include <gtest/gtest.h>

namespace {

using game_search::ReadUTFolder;

std::string GetSystemPath() {
    return game_search::FindGame(platform::SearchEnvironment::OfProcess()).systemPath;
}

// The literal's four backslashes become two in the file, which is how Wine writes one backslash in
// a key or value.
constexpr char kGameKey[] =
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament]\n";

struct FolderCase {
    const char* name;
    std::string systemReg; // body after Wine's header
    std::string folder;
    std::string systemPath;
};

class SystemFolderTest : public testing::TestWithParam<FolderCase> {
protected:
    test_support::TempPrefix prefix_;
};

TEST_P(SystemFolderTest, ReadsFolderAndAppendsSystem) {
    prefix_.WriteSystemReg(GetParam().systemReg);
    EXPECT_EQ(ReadUTFolder(), GetParam().folder);
    EXPECT_EQ(GetSystemPath(), GetParam().systemPath);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SystemFolderTest,
    testing::Values(FolderCase{"KeyMissing", "[Software\\\\Other]\n\"Folder\"=\"C:\\\\UT\"\n", "", ""},
                    FolderCase{"ValueMissing", std::string(kGameKey) + "\"Version\"=\"436\"\n", "", ""},
                    FolderCase{"EmptyValueGetsNoSuffix", std::string(kGameKey) + "\"Folder\"=\"\"\n", "", ""},
                    FolderCase{"PlainFolder",
                               std::string(kGameKey) + "\"Folder\"=\"C:\\\\UnrealTournament\"\n",
                               "C:\\UnrealTournament", "C:\\UnrealTournament\\System"},
                    FolderCase{"TrailingBackslashIsNotNormalised",
                               std::string(kGameKey) + "\"Folder\"=\"C:\\\\UnrealTournament\\\\\"\n",
                               "C:\\UnrealTournament\\", "C:\\UnrealTournament\\\\System"},
                    FolderCase{"ExpandStringStaysUnexpanded",
                               std::string(kGameKey) + "\"Folder\"=str(2):\"%GAMES%\\\\UT\"\n", "%GAMES%\\UT",
                               "%GAMES%\\UT\\System"}),
    [](const testing::TestParamInfo<FolderCase>& row) { return row.param.name; });

TEST(SystemFolderErrorTest, NumberValueRaisesInvalidDataType) {
    test_support::TempPrefix prefix;
    prefix.WriteSystemReg(std::string(kGameKey) + "\"Folder\"=dword:00000005\n");
    // Both functions must keep the same signature, or the list of pointers has no common type.
    for (auto* read : {&ReadUTFolder, &GetSystemPath}) {
        try {
            read();
            ADD_FAILURE() << "no error raised";
        } catch (const platform::ERegistryException& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Folder'");
        }
    }
}

TEST(SystemFolderChangeTest, EverySearchReadsTheRegistryAgain) {
    test_support::TempPrefix prefix;
    prefix.SetGameFolder("C:\\UT");
    EXPECT_EQ(GetSystemPath(), "C:\\UT\\System");
    prefix.SetGameFolder("D:\\Games\\UT");
    EXPECT_EQ(GetSystemPath(), "D:\\Games\\UT\\System");
}

} // namespace
