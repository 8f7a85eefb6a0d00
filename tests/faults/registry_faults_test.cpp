// The System folder lookup on a system.reg that is missing, unreadable or damaged: "not found" or the right
// value, never a crash. Each read runs in a child process, so that a crash is reported as one.
#include "child_process.h"
#include "game_search/game_search.h"
#include "temp_prefix.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using faults::Outcome;

// Writes a system.reg for each row, has a child process look up the game's folder in it, and
// compares the outcome with one of two fixed results. Damage that removes or cuts the game's key
// or value must give an empty string, while damage elsewhere must still give C:\UT. The texts are
// joined from a header, the game's key and its Folder value, so a row can cut or insert at one
// chosen place.
constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

const std::string kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
const std::string kGameKey =
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament] 1740266400\n"
    "#time=1db85804b37eb22\n";
// Already includes the key, so rows add it straight after the header; those that cut the value
// start from kGameKey instead.
const std::string kGameValue = kGameKey + "\"Folder\"=\"C:\\\\UT\"\n";

// Bytes of every value, NUL and line breaks included, the same on every run.
std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    // Draws int because the distribution is not defined for char types. Another standard library
    // may give other bytes for the same seed.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(size, '\0');
    for (char& c : text) {
        c = static_cast<char>(byte(random));
    }
    return text;
}

// About 50 MB of keys as a big prefix holds them, before the game's key: a block of a thousand keys, repeated
// (a repeated key merges with the earlier one, as in Wine).
std::string FiftyMegabytesOfKeys() {
    std::string block;
    for (int key = 0; key < 1000; ++key) {
        block.append("[Software\\\\Classes\\\\CLSID\\\\{")
            .append(std::to_string(key))
            .append("}] 1740266400\n");
        block.append("#time=1db85804b37eb22\n@=\"Some component\"\n\"ThreadingModel\"=\"Both\"\n");
        block.append("\"Size\"=dword:0000002a\n\n");
    }
    std::string text = kHeader;
    // The loop passes 50 MiB by less than one block, and the 4096 bytes hold the game's key, so
    // the text never has to move while it grows. A block is 132,890 bytes, which makes 395 rounds.
    text.reserve(50 * kMiB + block.size() + 4096);
    while (text.size() < 50 * kMiB) {
        text += block;
    }
    // Comes last, so the lookup has to get through all the other keys first.
    text += kGameValue;
    return text;
}

std::string FiftyMegabyteLine() {
    std::string text = kHeader + "[Software\\\\Big]\n\"Blob\"=hex:";
    // One value of 50 MiB on a single line under another key; the game's key starts on the line
    // after it.
    text.append(50 * kMiB, 'a').append("\n").append(kGameValue);
    return text;
}

struct RegistryFault {
    const char* name;
    std::function<void(const test_support::TempPrefix&)> arrange;
    Outcome expected;
    // Set where file modes must count: root can read a file whatever its mode.
    bool unprivileged = false;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const RegistryFault& row, std::ostream* out) {
    *out << row.name;
}

class RegistryFaultTest : public testing::TestWithParam<RegistryFault> {
protected:
    test_support::TempPrefix prefix_;
};

TEST_P(RegistryFaultTest, GivesNotFoundOrTheRightValue) {
    // Runs in the parent, so the file is in place before the child starts.
    GetParam().arrange(prefix_);
    faults::ChildSetup setup;
    if (GetParam().unprivileged) {
        setup.unprivilegedOwnerOf = prefix_.Root();
    }
    const Outcome outcome = faults::RunInChild([] { return game_search::ReadUTFolder(); }, setup);
    // Checked before the comparison, so a child that could not be set up as asked skips the row
    // instead of failing it.
    if (outcome.kind == Outcome::Kind::Skipped) {
        GTEST_SKIP() << outcome.text;
    }
    EXPECT_EQ(outcome, GetParam().expected);
}

void Write(const test_support::TempPrefix& prefix, const std::string& text) {
    test_support::WriteBytes(prefix.Root() / "system.reg", text);
}

// A missing file, key or complete value all give the same empty string, so a row cannot tell them
// apart.
const Outcome kNotFound = Outcome::Returned("");
const Outcome kFound = Outcome::Returned("C:\\UT");

// Missing relies on a new prefix having no system.reg. Cutting the key at 40 characters leaves
// "[Software\\Wow6432Node\\Unreal Technolog", without its closing bracket. A value counts only
// with its closing quote: "C:\\Unre without one is not found, while "C:\\UT" at the very end of
// the file is found even without a line break. The garbage before the key is followed by a line
// break, so that the key starts its own line.
INSTANTIATE_TEST_SUITE_P(
    SystemReg, RegistryFaultTest,
    testing::Values(
        RegistryFault{"Missing", [](const auto&) {}, kNotFound},
        RegistryFault{"Unreadable",
                      [](const auto& p) {
                          // The text is complete and would be found, so only the refused read can
                          // give the empty result. It is written first, while the mode still
                          // allows it.
                          Write(p, kHeader + kGameValue);
                          fs::permissions(p.Root() / "system.reg", fs::perms::none);
                      },
                      kNotFound, true},
        RegistryFault{"AFolder", [](const auto& p) { fs::create_directory(p.Root() / "system.reg"); },
                      kNotFound},
        RegistryFault{"Empty", [](const auto& p) { Write(p, ""); }, kNotFound},
        RegistryFault{"HeaderOnly", [](const auto& p) { Write(p, kHeader); }, kNotFound},
        RegistryFault{"TruncatedInsideTheKeyLine",
                      [](const auto& p) { Write(p, kHeader + kGameKey.substr(0, 40)); }, kNotFound},
        RegistryFault{"TruncatedInsideTheValue",
                      [](const auto& p) { Write(p, kHeader + kGameKey + "\"Folder\"=\"C:\\\\Unre"); },
                      kNotFound},
        RegistryFault{"TruncatedInsideAnEscape",
                      [](const auto& p) { Write(p, kHeader + kGameKey + "\"Folder\"=\"C:\\\\UT\\x4"); },
                      kNotFound},
        RegistryFault{"TruncatedAfterTheValue",
                      [](const auto& p) { Write(p, kHeader + kGameKey + "\"Folder\"=\"C:\\\\UT\""); },
                      kFound},
        RegistryFault{"BinaryGarbage", [](const auto& p) { Write(p, Garbage(64 * kKiB, 1)); }, kNotFound},
        RegistryFault{"GarbageAfterTheHeader",
                      [](const auto& p) { Write(p, kHeader + Garbage(64 * kKiB, 2)); }, kNotFound},
        RegistryFault{"GarbageBeforeTheKey",
                      [](const auto& p) { Write(p, kHeader + Garbage(64 * kKiB, 3) + "\n" + kGameValue); },
                      kFound},
        RegistryFault{
            "NulInAnotherLine",
            [](const auto& p) { Write(p, kHeader + "[Software\\\\A]\n\"x\"=\"a\0b\"\n"s + kGameValue); },
            kFound},
        RegistryFault{"FiftyMegabytesOfKeys", [](const auto& p) { Write(p, FiftyMegabytesOfKeys()); },
                      kFound},
        RegistryFault{"FiftyMegabyteLine", [](const auto& p) { Write(p, FiftyMegabyteLine()); }, kFound}),
    [](const testing::TestParamInfo<RegistryFault>& row) { return row.param.name; });

} // namespace
