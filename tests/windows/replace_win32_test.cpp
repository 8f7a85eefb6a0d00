// What a replaced file keeps on Windows, as it does on Linux: its access rules, and a symbolic link keeps
// pointing at the file, which gets the new content. Under Wine a link is a Unix one, made through Wine's own
// way of starting a Unix program; on Windows it is made with CreateSymbolicLinkW where the user may.
#include "platform/errors.h"
#include "platform/files.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sddl.h>
#include <string>
#include <vector>

namespace {

using win32_test::EntryNames;
using win32_test::ReadBytes;
using win32_test::WriteBytes;
using Names = std::vector<std::string>;

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// A file's DACL in SDDL, "" where it cannot be read.
std::string AccessRulesOf(const std::string& path) {
    DWORD needed = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> descriptor(needed);
    if (needed == 0 ||
        GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) == 0) {
        return {};
    }
    char* text = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr) == 0) {
        return {};
    }
    const std::unique_ptr<char, LocalFreer> owned(text);
    return text;
}

// The SDDL string of the user running the test.
std::string UserSid() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return {};
    }
    std::vector<BYTE> user(256);
    DWORD size = 0;
    const bool read =
        GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size) != 0;
    CloseHandle(token);
    char* text = nullptr;
    if (!read || ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text) == 0) {
        return {};
    }
    const std::unique_ptr<char, LocalFreer> owned(text);
    return text;
}

void SetAccessRules(const std::string& path, const std::string& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_NE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                   nullptr),
              0);
    const std::unique_ptr<void, LocalFreer> owned(descriptor);
    ASSERT_NE(SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor), 0) << GetLastError();
}

// A function that Wine exports beside Windows' own, nullptr on Windows. Through void*, as FARPROC's type says
// nothing of the function's.
template <typename Function> Function WineExport(const char* module, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

// Wine's ntdll runs a Unix program and waits for its exit status; nullopt on Windows.
std::optional<int> RunUnix(std::vector<std::string> arguments) {
    using Spawn = LONG(WINAPI*)(char* const*, int);
    const auto spawn = WineExport<Spawn>("ntdll.dll", "__wine_unix_spawnvp");
    if (spawn == nullptr) {
        return std::nullopt;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return static_cast<int>(spawn(argv.data(), 1));
}

// The host path of a Windows path under Wine.
std::string UnixPath(const std::string& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = WineExport<ToUnix>("kernel32.dll", "wine_get_unix_file_name");
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    char* unix = toUnix == nullptr ? nullptr : toUnix(wide.c_str());
    if (unix == nullptr) {
        return {};
    }
    std::string result(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

class ReplaceKeepsTest : public testing::Test {
protected:
    win32_test::TempFolder folder_;
    std::string target_ = folder_ / "KorboClient223.ini";
};

TEST_F(ReplaceKeepsTest, AccessRulesOfTheTargetAreKept) {
    const std::string user = UserSid();
    ASSERT_FALSE(user.empty());
    WriteBytes(target_, "old");
    WriteBytes(folder_ / "fresh.ini", "");
    // Only its owner may use the file: no rule for others, unlike a file made afresh in the folder.
    SetAccessRules(target_, "D:P(A;;FA;;;" + user + ")");
    const std::string before = AccessRulesOf(target_);
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before, AccessRulesOf(folder_ / "fresh.ini"));

    platform::ReplaceFileContents({}, target_, "new");
    EXPECT_EQ(ReadBytes(target_), "new");
    EXPECT_EQ(AccessRulesOf(target_), before);
    EXPECT_EQ(EntryNames(folder_.Path()), (Names{"KorboClient223.ini", "fresh.ini"}));
}

// The name reaches the wide functions in the code page the A functions use, whatever it is here.
TEST_F(ReplaceKeepsTest, NameBeyondAsciiIsReplacedInPlace) {
    char name[32] = {};
    BOOL lossy = FALSE;
    if (WideCharToMultiByte(CP_ACP, 0, L"KorboClient\u00e9.ini", -1, name, sizeof name, nullptr, &lossy) ==
            0 ||
        lossy) {
        GTEST_SKIP() << "the ANSI code page has no \u00e9";
    }
    const std::string target = folder_ / name;
    WriteBytes(target, "old");
    win32_test::SetAttributes(target, FILE_ATTRIBUTE_HIDDEN);
    platform::ReplaceFileContents({}, target, "new");
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_NE(win32_test::Attributes(target) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(EntryNames(folder_.Path()).size(), 1u);
}

// System\KorboClient223.ini is a link to ..\Shared\KorboClient223.ini.
class ReplaceLinkTest : public testing::Test {
protected:
    win32_test::TempFolder root_;
    std::string system_ = root_ / "System";
    std::string shared_ = root_ / "Shared";
    std::string link_ = system_ + "\\KorboClient223.ini";
    std::string file_ = shared_ + "\\KorboClient223.ini";

    void SetUp() override {
        ASSERT_NE(CreateDirectoryA(system_.c_str(), nullptr), 0);
        ASSERT_NE(CreateDirectoryA(shared_.c_str(), nullptr), 0);
        WriteBytes(file_, "old");
        if (RunUnix({"true"}).has_value()) {
            ASSERT_EQ(RunUnix({"ln", "-s", "../Shared/KorboClient223.ini", UnixPath(link_)}), 0);
        } else if (CreateSymbolicLinkA(link_.c_str(), "..\\Shared\\KorboClient223.ini",
                                       SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0) {
            GTEST_SKIP() << "this user may not make symbolic links, error " << GetLastError();
        }
        ASSERT_TRUE(IsLink());
    }

    bool IsLink() const {
        if (const std::optional<int> status = RunUnix({"test", "-L", UnixPath(link_)})) {
            return *status == 0;
        }
        const DWORD attributes = win32_test::Attributes(link_);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
};

TEST_F(ReplaceLinkTest, TheFileLinkedToGetsTheNewContent) {
    platform::ReplaceFileContents({}, link_, "new");
    EXPECT_TRUE(IsLink());
    EXPECT_EQ(ReadBytes(file_), "new");
    EXPECT_EQ(ReadBytes(link_), "new");
    EXPECT_EQ(EntryNames(system_), Names{"KorboClient223.ini"});
    EXPECT_EQ(EntryNames(shared_), Names{"KorboClient223.ini"});
}

TEST_F(ReplaceLinkTest, ReadOnlyFileLinkedToIsLeftAlone) {
    win32_test::SetAttributes(file_, FILE_ATTRIBUTE_READONLY);
    try {
        platform::ReplaceFileContents({}, link_, "new");
        ADD_FAILURE() << "no error raised";
    } catch (const platform::EFCreateError& e) {
        EXPECT_EQ(e.what(), "Cannot create file " + link_);
    }
    EXPECT_TRUE(IsLink());
    EXPECT_EQ(ReadBytes(file_), "old");
    EXPECT_EQ(EntryNames(shared_), Names{"KorboClient223.ini"});
}

} // namespace
