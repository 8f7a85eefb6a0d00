// The versioned copy on client files in UTF-16LE, as the game saves a file that holds a character beyond its
// 8-bit code page (and Notepad its "Unicode"), and on the encodings it refuses. Each row says what the player
// sees (the copy returns, and the window says "created", or the error box's message) and every change to the
// drive: the target alone, or nothing at all.
#include "child_process.h"
#include "client_files/versioned_copy.h"
#include "platform/errors.h"
#include "temp_prefix.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using faults::Outcome;
using namespace std::string_literals;

// A UTF-16LE file: the mark FF FE, then `units`, each low byte first.
std::string Utf16File(std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

const std::string kSource = "C:\\UT\\System\\KorboClient222.ini";
const std::string kTarget = "C:\\UT\\System\\KorboClient223.ini";
const Outcome kCreated = Outcome::Returned("true");

struct EncodingRow {
    const char* name;
    std::string source;              // the bytes of KorboClient222.ini
    std::string target;              // the Windows path copied to, with the version 223
    Outcome seen;                    // what the player is told
    std::optional<std::string> copy; // the target's bytes afterwards; nullopt: no target
    std::string changes;             // every change to the drive
};

void PrintTo(const EncodingRow& row, std::ostream* out) {
    *out << row.name;
}

class CopyEncodingTest : public testing::TestWithParam<EncodingRow> {
protected:
    test_support::TempPrefix prefix_;
    fs::path system_ = prefix_.MakeSystemFolder();
};

TEST_P(CopyEncodingTest, CopiesInTheSourceEncodingOrWritesNothing) {
    const EncodingRow& row = GetParam();
    test_support::WriteBytes(system_ / "KorboClient222.ini", row.source);
    const faults::Snapshot before = faults::TakeSnapshot(prefix_.DriveC());

    const Outcome outcome = faults::RunInChild([&] {
        return client_files::CopyClientFile(prefix_.Space(), kSource, row.target, "223") ? "true" : "false";
    });

    EXPECT_EQ(outcome, row.seen);
    EXPECT_EQ(faults::Changes(before, faults::TakeSnapshot(prefix_.DriveC())), row.changes);
    const fs::path written = row.target == kSource ? "KorboClient222.ini" : "KorboClient223.ini";
    if (row.copy) {
        EXPECT_EQ(test_support::ReadBytes(system_ / written), *row.copy);
    }
}

const std::string kAdded = "added UT/System/KorboClient223.ini\n";
const std::string kCannotReadOddLength =
    "Cannot read file C:\\UT\\System\\KorboClient222.ini: its UTF-16 text is cut short";

INSTANTIATE_TEST_SUITE_P(
    Encodings, CopyEncodingTest,
    testing::Values(
        // As the game saves a player name in Cyrillic with a trade mark sign.
        EncodingRow{
            "Utf16GameFile",
            Utf16File(u"[KorboClient222.Settings]\r\nPlayerName=\u0416\u043e\u0440\u0430\u2122\r\n\r\n"
                      u"[Engine.Input]\r\nF1=Say \u2122\r\n"),
            kTarget, kCreated,
            Utf16File(u"[KorboClient223.Settings]\r\nPlayerName=\u0416\u043e\u0440\u0430\u2122\r\n\r\n"
                      u"[Engine.Input]\r\nF1=Say \u2122\r\n"),
            kAdded},
        EncodingRow{"Utf16CopiedOntoItself", Utf16File(u"  [KorboClient222.A]\nName=\u0141\u00f3d\u017a\n"),
                    kSource, kCreated, Utf16File(u"[KorboClient223.A]\r\nName=\u0141\u00f3d\u017a\r\n"),
                    "changed UT/System/KorboClient222.ini\n"},
        EncodingRow{"Utf16EmptyAfterTheMark", "\xFF\xFE", kTarget, kCreated, "\xFF\xFE", kAdded},
        EncodingRow{"Utf16OfOddLength", Utf16File(u"[KorboClient222.A]\r\n") + "x", kTarget,
                    Outcome::Threw("EEncodingError", kCannotReadOddLength), std::nullopt, ""},
        EncodingRow{"Utf16MarkAndOneByte", "\xFF\xFE[", kTarget,
                    Outcome::Threw("EEncodingError", kCannotReadOddLength), std::nullopt, ""},
        // Units that are no character are carried over as they are, also in the header's section name.
        EncodingRow{"Utf16LoneSurrogates", Utf16File(u"[KorboClient222.\xD800]\r\nName=\xDC00x\xD83D\r\n"),
                    kTarget, kCreated, Utf16File(u"[KorboClient223.\xD800]\r\nName=\xDC00x\xD83D\r\n"),
                    kAdded},
        EncodingRow{"Utf16TextEndsAtU0000", Utf16File(u"[KorboClient222.A]\r\nx=1\0[KorboClient222.B]\r\n"s),
                    kTarget, kCreated, Utf16File(u"[KorboClient223.A]\r\nx=1\r\n"), kAdded},
        EncodingRow{"Utf16CrOnlyBreaks", Utf16File(u"[KorboClient222.A]\rx=1\r\r[KorboClient222.B]"), kTarget,
                    kCreated, Utf16File(u"[KorboClient223.A]\r\nx=1\r\n\r\n[KorboClient223.B]\r\n"), kAdded},
        // A byte 0A or 0D inside a unit, or a unit's high byte before a 00, is no line break.
        EncodingRow{"Utf16BreakBytesInsideUnits",
                    Utf16File(u"[KorboClient222.A]\r\nx=\u010a\u0d0a\u0a41\u2000\u0d41\u2000\r\n"), kTarget,
                    kCreated, Utf16File(u"[KorboClient223.A]\r\nx=\u010a\u0d0a\u0a41\u2000\u0d41\u2000\r\n"),
                    kAdded},
        EncodingRow{"BigEndianMark", "\xFE\xFF\0[\0K\0o\0r\0b\0o\0C\0l\0i\0e\0n\0t\0002\0002\0002\0]"s,
                    kTarget,
                    Outcome::Threw("EEncodingError",
                                   "Cannot read UTF-16 big-endian file C:\\UT\\System\\KorboClient222.ini"),
                    std::nullopt, ""},
        // Not UTF-16: the bytes as they are, the mark kept before the first header.
        EncodingRow{"Utf8Mark", "\xEF\xBB\xBF[KorboClient222.\xD0\x96]\nName=\xE2\x84\xA2\n", kTarget,
                    kCreated, "\xEF\xBB\xBF[KorboClient223.\xD0\x96]\r\nName=\xE2\x84\xA2\r\n", kAdded}),
    [](const testing::TestParamInfo<EncodingRow>& row) { return row.param.name; });

// A refused source never costs the player a target that was there already.
TEST(CopyEncodingTargetTest, RefusedSourceLeavesTheOldTarget) {
    test_support::TempPrefix prefix;
    const fs::path system = prefix.MakeSystemFolder();
    test_support::WriteBytes(system / "KorboClient222.ini", "\xFE\xFF\0[\0K"s);
    test_support::WriteBytes(system / "KorboClient223.ini", "[KorboClient223.Old]\r\n");
    const faults::Snapshot before = faults::TakeSnapshot(prefix.DriveC());
    EXPECT_THROW(client_files::CopyClientFile(prefix.Space(), kSource, kTarget, "223"),
                 platform::EEncodingError);
    EXPECT_EQ(faults::Changes(before, faults::TakeSnapshot(prefix.DriveC())), "");
}

} // namespace
