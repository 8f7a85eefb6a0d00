// Which storage a path lies on, as the search asks before it touches the path: shares in each spelling, other
// drives and volumes, and the system drive walked a name at a time, where a symbolic link, a junction or a
// mounted folder counts where it leads. Wine has no reparse points (it cannot make a link, and reads none),
// so the links are laid out through the walk's calls; the reparse data is built as Windows returns it.
#include "link_calls_win32.h"
#include "storage.h"
#include "windows_paths.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::places::Capitals;
using platform::places::LinkCalls;
using platform::places::Storage;

constexpr wchar_t kSystemVolume[] = L"\\\\?\\Volume{5a1e0000-0000-0000-0000-00000000c0de}\\";
constexpr char kOtherVolume[] = "\\\\?\\Volume{0b1e0000-0000-0000-0000-0000000000d1}\\";
constexpr char kSecondDiskVolume[] = "\\\\?\\Volume{5ec00000-0000-0000-0000-0000000000f4}\\";

// The system drive set for a test and set back after it.
class SystemDriveC {
public:
    SystemDriveC() {
        std::wstring old(MAX_PATH, L'\0');
        const DWORD length = GetEnvironmentVariableW(L"SystemDrive", old.data(), MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            old_ = old.substr(0, length);
        }
        SetEnvironmentVariableW(L"SystemDrive", L"C:");
    }
    ~SystemDriveC() { SetEnvironmentVariableW(L"SystemDrive", old_ ? old_->c_str() : nullptr); }
    SystemDriveC(const SystemDriveC&) = delete;
    SystemDriveC& operator=(const SystemDriveC&) = delete;

private:
    std::optional<std::wstring> old_;
};

std::wstring Wide(const std::string& text) {
    return {text.begin(), text.end()};
}

// REPARSE_DATA_BUFFER as FSCTL_GET_REPARSE_POINT gives it: the tag, the length after the header, the
// substitute and print names' offsets and lengths, a symbolic link's flags, then both names.
std::vector<unsigned char> ReparseData(std::uint32_t tag, const std::wstring& substitute,
                                       std::optional<std::uint32_t> flags) {
    const std::wstring print = substitute.starts_with(L"\\??\\") ? substitute.substr(4) : substitute;
    std::vector<unsigned char> data(flags ? 20 : 16);
    const auto put16 = [&data](std::size_t at, std::size_t value) {
        const auto word = static_cast<std::uint16_t>(value);
        std::memcpy(data.data() + at, &word, sizeof word);
    };
    std::memcpy(data.data(), &tag, sizeof tag);
    put16(8, 0);
    put16(10, substitute.size() * 2);
    put16(12, substitute.size() * 2);
    put16(14, print.size() * 2);
    if (flags) {
        std::memcpy(data.data() + 16, &*flags, sizeof *flags);
    }
    for (const std::wstring* name : {&substitute, &print}) {
        const std::size_t at = data.size();
        data.resize(at + name->size() * 2);
        std::memcpy(data.data() + at, name->data(), name->size() * 2);
    }
    put16(4, data.size() - 8);
    return data;
}

// One name of the test's file system: a folder when it is not listed.
struct Entry {
    DWORD attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    std::optional<std::vector<unsigned char>> data; // nullopt: the reparse data cannot be read
};

Entry Symlink(const std::string& target) {
    return {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
            ReparseData(IO_REPARSE_TAG_SYMLINK, Wide(target), 0)};
}
Entry RelativeSymlink(const std::string& target) {
    return {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
            ReparseData(IO_REPARSE_TAG_SYMLINK, Wide(target), 1)};
}
// A junction, or a mounted folder when it names a volume.
Entry Junction(const std::string& target) {
    return {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
            ReparseData(IO_REPARSE_TAG_MOUNT_POINT, Wide(target), std::nullopt)};
}
// What Wine shows for a Unix link to a folder: a reparse point whose data it does not give.
Entry Unreadable() {
    return {};
}
// The data of `link` cut short within its substitute name.
std::vector<unsigned char> CutShort(const Entry& link) {
    return {link.data->begin(), link.data->begin() + 30};
}
Entry Missing() {
    return {INVALID_FILE_ATTRIBUTES, std::nullopt};
}

// The walk's calls on a file system of `entries` (names compared without case, as NTFS does), counting the
// calls made on each name. Its drives: D: a mapped network drive, E: a folder given a letter (subst), F: and
// one more volume a second hard disk's, and the other volume one whose device cannot be read.
struct FakeDisk {
    std::map<std::wstring, Entry> entries;
    std::map<std::wstring, int> calls;
    std::map<std::wstring, std::wstring> devices{
        {L"C:", L"\\Device\\HarddiskVolume1"},
        {L"D:", L"\\Device\\LanmanRedirector\\;D:000000000001a2b3\\nas\\games"},
        {L"E:", L"\\??\\C:\\Subst"},
        {L"F:", L"\\Device\\HarddiskVolume4"},
        {Capitals(Wide(kSecondDiskVolume)), L"\\Device\\HarddiskVolume4"},
    };

    explicit FakeDisk(const std::map<std::string, Entry>& laid) {
        for (const auto& [path, entry] : laid) {
            entries.emplace(Capitals(Wide(path)), entry);
        }
    }

    const Entry* Find(const std::wstring& path) {
        ++calls[Capitals(path)];
        const auto found = entries.find(Capitals(path));
        return found == entries.end() ? nullptr : &found->second;
    }

    LinkCalls Calls() {
        return {
            [this](const std::wstring& path) {
                const Entry* entry = Find(path);
                return entry == nullptr ? static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY) : entry->attributes;
            },
            [this](const std::wstring& path, std::vector<unsigned char>& data) {
                const Entry* entry = Find(path);
                if (entry == nullptr || !entry->data) {
                    return false;
                }
                data = *entry->data;
                return true;
            },
            [](const std::wstring& root) { return root == L"C:\\" ? std::wstring(kSystemVolume) : L""; },
            [this](const std::wstring& root) {
                const auto found = devices.find(Capitals(root));
                return found == devices.end() ? std::wstring() : found->second;
            },
        };
    }
};

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) {
        narrow += static_cast<char>(c);
    }
    return narrow;
}

struct Row {
    const char* name;
    std::map<std::string, Entry> disk;
    std::string path;
    std::string root; // "" for storage that answers as the local disk does
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const std::string kSystemVolumeA = Narrow(kSystemVolume);

const Row kSpellings[] = {
    {"ShareItself", {}, "\\\\nas\\games", "\\\\NAS\\GAMES"},
    {"BelowAShare", {}, "\\\\nas\\games\\SteamLibrary\\steamapps", "\\\\NAS\\GAMES"},
    {"ShareInItsLongSpelling", {}, "\\\\?\\UNC\\nas\\games\\SteamLibrary", "\\\\NAS\\GAMES"},
    {"ShareInItsLongSpellingInSmallLetters", {}, "\\\\?\\unc\\Nas\\Games\\SteamLibrary", "\\\\NAS\\GAMES"},
    {"ShareInItsDeviceSpelling", {}, "\\\\.\\UNC\\nas\\games\\SteamLibrary", "\\\\NAS\\GAMES"},
    {"ShareWithForwardSlashes", {}, "//nas/games/SteamLibrary", "\\\\NAS\\GAMES"},
    {"AnotherShareOfTheSameServer", {}, "\\\\?\\UNC\\nas\\music\\SteamLibrary", "\\\\NAS\\MUSIC"},
    {"ServerAlone", {}, "\\\\nas", "\\\\NAS"},
    {"NetworkDrive", {}, "d:/Games", "D:"},
    {"NetworkDriveInItsLongSpelling", {}, "\\\\?\\D:\\Games", "D:"},
    {"DriveOfAFolder", {}, "E:\\Games", "E:"},
    {"DriveOnASecondHardDisk", {}, "f:\\Games", ""},
    {"DriveOnASecondHardDiskInItsLongSpelling", {}, "\\\\?\\F:\\Games", ""},
    {"VolumeOfASecondHardDiskByItsName", {}, std::string(kSecondDiskVolume) + "Games", ""},
    {"SystemDrive", {}, "c:\\Games\\System", ""},
    {"SystemDriveInItsLongSpelling", {}, "\\\\?\\C:\\Games\\System", ""},
    {"SystemDriveInItsDeviceSpelling", {}, "\\\\.\\c:\\Games", ""},
    {"SystemVolumeByItsName", {}, kSystemVolumeA + "Games", ""},
    {"AnotherVolumeByItsName",
     {},
     std::string(kOtherVolume) + "Games",
     "\\\\?\\VOLUME{0B1E0000-0000-0000-0000-0000000000D1}\\"},
    {"ObjectNamespace", {}, "\\\\?\\GLOBALROOT\\Device\\Mup\\nas\\games", "\\\\?\\GLOBALROOT"},
    {"RelativePath", {}, "Games\\System", ""},
};

const Row kLinks[] = {
    {"SymlinkOntoAShare",
     {{"C:\\Games", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"SymlinkInOtherLettersThanThePath",
     {{"C:\\Games", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\GAMES\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"SymlinkBelowTheSystemDrivesLongSpelling",
     {{"C:\\Games", Symlink("\\??\\UNC\\nas\\games")}},
     "\\\\?\\C:\\Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"SymlinkBelowTheSystemVolumesName",
     {{"C:\\Games", Symlink("\\??\\UNC\\nas\\games")}},
     kSystemVolumeA + "Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"SymlinkOntoAnotherDrive", {{"C:\\Games", Symlink("\\??\\D:\\Games")}}, "C:\\Games\\SteamLibrary", "D:"},
    {"SymlinkOnTheSystemDrive", {{"C:\\Games", Symlink("\\??\\C:\\Real")}}, "C:\\Games\\SteamLibrary", ""},
    {"SymlinkOntoASecondHardDisk",
     {{"C:\\Games", Symlink("\\??\\F:\\Games")}},
     "C:\\Games\\SteamLibrary",
     ""},
    {"SymlinkOntoASecondHardDiskOntoAShare",
     {{"C:\\Games", Symlink("\\??\\F:\\Games")}, {"F:\\Games\\Library", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Games\\Library\\steamapps",
     "\\\\NAS\\GAMES"},
    {"JunctionOnASecondHardDiskOntoAShare",
     {{"F:\\Games", Junction("\\??\\UNC\\nas\\games\\")}},
     "F:\\Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"RelativeSymlinkFromASecondHardDisksRoot",
     {{"F:\\Users\\ann\\Games", RelativeSymlink("\\Shares\\nas")},
      {"F:\\Shares\\nas", Symlink("\\??\\UNC\\nas\\games")}},
     "F:\\Users\\ann\\Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"DotDotAtAVolumesRootStaysThere",
     {{std::string(kSecondDiskVolume) + "Games", RelativeSymlink("..\\..\\Shares\\nas")},
      {std::string(kSecondDiskVolume) + "Shares\\nas", Symlink("\\??\\UNC\\nas\\games")}},
     std::string(kSecondDiskVolume) + "Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"MountedFolderOfASecondHardDisksVolumeOntoAShare",
     {{"C:\\Mounted", Junction("\\??\\" + std::string(kSecondDiskVolume).substr(4))},
      {std::string(kSecondDiskVolume) + "Library", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Mounted\\Library\\steamapps",
     "\\\\NAS\\GAMES"},
    {"SymlinkOntoAFolderWithASymlinkOntoAShare",
     {{"C:\\Games", Symlink("\\??\\C:\\Real")}, {"C:\\Real\\Library", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Games\\Library\\steamapps",
     "\\\\NAS\\GAMES"},
    {"RelativeSymlinkOntoASymlinkOntoAShare",
     {{"C:\\Users\\ann\\Games", RelativeSymlink("..\\..\\Shares\\nas")},
      {"C:\\Shares\\nas", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Users\\ann\\Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"RelativeSymlinkFromTheDrivesRoot",
     {{"C:\\Users\\ann\\Games", RelativeSymlink("\\Shares\\nas")},
      {"C:\\Shares\\nas", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Users\\ann\\Games\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"RelativeSymlinkOnTheSystemDrive",
     {{"C:\\Users\\ann\\Games", RelativeSymlink("..\\Real")}},
     "C:\\Users\\ann\\Games\\SteamLibrary",
     ""},
    {"JunctionOntoTheDriveOfAFolder",
     {{"C:\\Games", Junction("\\??\\E:\\Games\\")}},
     "C:\\Games\\SteamLibrary",
     "E:"},
    {"JunctionOnTheSystemDriveOntoASymlinkOntoAShare",
     {{"C:\\Games", Junction("\\??\\C:\\Real\\")}, {"C:\\Real\\Library", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Games\\Library\\steamapps",
     "\\\\NAS\\GAMES"},
    {"MountedFolderOfAnotherVolume",
     {{"C:\\Mounted", Junction("\\??\\" + std::string(kOtherVolume).substr(4))}},
     "C:\\Mounted\\SteamLibrary",
     "\\\\?\\VOLUME{0B1E0000-0000-0000-0000-0000000000D1}\\"},
    {"MountedFolderOfTheSystemVolumeOntoASymlinkOntoAShare",
     {{"C:\\Again", Junction("\\??\\" + kSystemVolumeA.substr(4))},
      {"C:\\Shares\\nas", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Again\\Shares\\nas\\SteamLibrary",
     "\\\\NAS\\GAMES"},
    {"SymlinkThatLoops", {{"C:\\Loop", RelativeSymlink("Loop")}}, "C:\\Loop\\SteamLibrary", ""},
    {"SymlinksThatLoopOnEachOther",
     {{"C:\\A", Symlink("\\??\\C:\\B")}, {"C:\\B", Symlink("\\??\\C:\\A")}},
     "C:\\A\\SteamLibrary",
     ""},
    {"ReparsePointThatCannotBeRead",
     {{"C:\\Linked", Unreadable()}},
     "C:\\Linked\\SteamLibrary",
     "C:\\LINKED"},
    {"ReparsePointOfAnotherKind",
     {{"C:\\Cloud",
       {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
        ReparseData(0x9000601AU, L"\\??\\C:\\x", 0)}}},
     "C:\\Cloud\\SteamLibrary",
     "C:\\CLOUD"},
    {"SymlinkIntoTheDeviceNamespace",
     {{"C:\\Games", Symlink("\\Device\\Mup\\nas\\games")}},
     "C:\\Games\\SteamLibrary",
     "C:\\GAMES"},
    {"ReparseDataCutShort",
     {{"C:\\Games",
       {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
        CutShort(Symlink("\\??\\UNC\\nas\\games"))}}},
     "C:\\Games\\SteamLibrary",
     "C:\\GAMES"},
    {"MissingFolderBeforeASymlinkOntoAShare",
     {{"C:\\Gone", Missing()}, {"C:\\Gone\\Games", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Gone\\Games\\SteamLibrary",
     ""},
    {"DotDotOfThePathGoesBeforeTheLinkIsFollowed",
     {{"C:\\Games", Symlink("\\??\\UNC\\nas\\games")}},
     "C:\\Games\\..\\Real\\SteamLibrary",
     ""},
};

class StorageRoots : public ::testing::TestWithParam<Row> {};

TEST_P(StorageRoots, AreNamedWhereThePathLeads) {
    const SystemDriveC drive;
    FakeDisk disk(GetParam().disk);
    Storage storage(disk.Calls());
    EXPECT_EQ(storage.RootOf(GetParam().path), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(Spellings, StorageRoots, ::testing::ValuesIn(kSpellings),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });
INSTANTIATE_TEST_SUITE_P(Links, StorageRoots, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

TEST(StorageWalk, LooksAtEachNameOncePerRun) {
    const SystemDriveC drive;
    FakeDisk disk({{"C:\\Games", Symlink("\\??\\C:\\Real")}, {"C:\\Real\\Library", Symlink("\\??\\D:\\x")}});
    Storage storage(disk.Calls());
    for (const char* path : {"C:\\Games\\Library\\a", "C:\\Games\\Library\\b", "C:\\Games\\Other"}) {
        storage.RootOf(path);
    }
    // Each link's attributes and reparse data, each folder's attributes.
    const std::map<std::wstring, int> once{
        {L"C:\\GAMES", 2}, {L"C:\\REAL", 1}, {L"C:\\REAL\\LIBRARY", 2}, {L"C:\\REAL\\OTHER", 1}};
    EXPECT_EQ(disk.calls, once);
}

// The real calls under this system: the system drive's folders and its volume's own name.
TEST(StorageOnThisSystem, TheSystemDrivesFoldersAnswerInEachSpelling) {
    const SystemDriveC drive;
    std::wstring volume(64, L'\0');
    ASSERT_NE(GetVolumeNameForVolumeMountPointW(L"C:\\", volume.data(), 64), 0);
    volume.resize(volume.find(L'\0'));
    Storage storage;
    for (const std::string& path :
         {std::string("C:\\windows\\system32"), std::string("\\\\?\\C:\\windows\\system32"),
          Narrow(volume) + "windows\\system32", std::string("C:\\no such folder\\below")}) {
        EXPECT_EQ(storage.RootOf(path), "") << path;
    }
}

// Wine names a hard disk's volume for every drive of a prefix, though each is a Unix link that may lead onto
// a share: under Wine another drive is storage of its own.
TEST(StorageOnThisSystem, UnderWineAnotherDriveIsStorageOfItsOwn) {
    const SystemDriveC drive;
    std::wstring device(MAX_PATH, L'\0');
    ASSERT_NE(QueryDosDeviceW(L"Z:", device.data(), MAX_PATH), 0U) << "the prefix has no drive Z:";
    Storage storage;
    EXPECT_EQ(storage.RootOf("Z:\\tmp"), "Z:");
}

} // namespace
