// Which storage a path lies on, from a mount table as a NAS, an automounter and nested shares leave it: two
// paths share a key only when a storage that hangs for one hangs for the other.
#include "storage_linux.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using Mount = platform::places::Storage::Parts::Mount;

struct KeyCase {
    const char* name;
    std::string path;
    std::string expected; // "" for a local disk
};

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

const KeyCase kKeys[] = {
    {"LocalDisk", "/home/player/.wine/system.reg", ""},
    {"ShareItself", "/mnt/nas", "/mnt/nas"},
    {"BelowAShare", "/mnt/nas/SteamLibrary/steamapps", "/mnt/nas"},
    {"NameThatOnlyBeginsLikeAShare", "/mnt/nas2/SteamLibrary", ""},
    {"MountInsideAShare", "/mnt/nas/inner/SteamLibrary", "/mnt/nas/inner"},
    {"AutomountedEntryNotYetMounted", "/net/nasB/games", "/net/nasB"},
    {"AnotherEntryOfTheSameAutomounter", "/net/nasC", "/net/nasC"},
    {"AutomountedEntryMounted", "/net/nasA/games", "/net/nasA"},
    {"AutomounterFolderItself", "/net", "/net"},
    {"LocalDiskMountedInsideAShare", "/mnt/nas/usb/x", ""},
};

class StorageKeys : public testing::TestWithParam<KeyCase> {
protected:
    platform::places::Storage::Parts parts_;

    void SetUp() override {
        // Longest mount point first, as the mount table is ordered once read.
        parts_.mounts = {
            {"/mnt/nas/inner", false, false}, {"/mnt/nas/usb", true, false}, {"/net/nasA", false, false},
            {"/mnt/nas", false, false},       {"/net", false, true},         {"/", true, false}};
    }
};

TEST_P(StorageKeys, AreTheDeepestMountOrTheAutomountersEntry) {
    EXPECT_EQ(parts_.KeyOf(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, StorageKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& row) { return row.param.name; });

} // namespace
