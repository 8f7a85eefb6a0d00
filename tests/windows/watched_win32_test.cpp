// The search's calls on shares, made away from its thread: a share that answers its first look and then hangs
// in a call is passed over from then on and named once, while the system drive is read where the search runs.
// The calls stand in for the file calls, so that one can hang without a share that does (under Wine, a
// hanging mount holds the whole wineserver up).
#include "watched_win32.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Call {
    const char* path;
    bool hangs; // until the row ends, or 10 s at most
};

struct Row {
    const char* name;
    std::vector<Call> calls;
    // Per call: the path, its value ("none" when it gave none) and where it was made ("here", "away", "not
    // made"); then the places named late.
    std::string expected;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"OnTheSystemDrive",
     {{"C:\\Games\\UnrealTournament", false}},
     "C:\\Games\\UnrealTournament=7 here | late"},
    {"OnAShareThatAnswers",
     {{"\\\\nas\\games\\SteamLibrary", false}},
     "\\\\nas\\games\\SteamLibrary=7 away | late"},
    {"ShareThatHangsAfterItsFirstLook",
     {{"\\\\nas\\games\\SteamLibrary", true},
      {"\\\\NAS\\Games\\Other", false},
      {"\\\\box\\games\\SteamLibrary", false}},
     "\\\\nas\\games\\SteamLibrary=none away | \\\\NAS\\Games\\Other=none not made | "
     "\\\\box\\games\\SteamLibrary=7 away | late \\\\nas\\games\\SteamLibrary"},
    {"OtherDriveThatHangs",
     {{"D:\\SteamLibrary", true}, {"D:\\Games", false}, {"C:\\Games", false}},
     "D:\\SteamLibrary=none away | D:\\Games=none not made | C:\\Games=7 here | late D:\\SteamLibrary"},
};

class Watched : public ::testing::TestWithParam<Row> {};

TEST_P(Watched, CallOnStorageThatHangsIsCutShortAndTheStoragePassedOver) {
    // Long enough for a first look and a call that answer on a loaded machine under emulation; a call that
    // hangs is cut at it.
    platform::PlaceWatch watch(platform::SearchClock::now() + std::chrono::seconds(3));
    const auto release = std::make_shared<std::promise<void>>();
    const std::shared_future<void> released = release->get_future().share();
    const std::thread::id here = std::this_thread::get_id();
    std::string text;
    for (const Call& call : GetParam().calls) {
        // Held only by the call, so that a call dropped unmade breaks the promise at once, and a call handed
        // to a thread is seen made however late the thread starts.
        auto madeOn = std::make_shared<std::promise<std::thread::id>>();
        std::future<std::thread::id> made = madeOn->get_future();
        const bool hangs = call.hangs;
        const std::optional<int> value = platform::places::Watched(
            &watch, call.path, std::function<int()>([madeOn = std::move(madeOn), released, hangs] {
                madeOn->set_value(std::this_thread::get_id());
                if (hangs) {
                    released.wait_for(std::chrono::seconds(10));
                }
                return 7;
            }));
        std::string where = "not made";
        if (made.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
            try {
                where = made.get() == here ? "here" : "away";
            } catch (const std::future_error&) {
                // dropped without being made
            }
        }
        text +=
            std::string(call.path) + "=" + (value ? std::to_string(*value) : "none") + " " + where + " | ";
    }
    text += "late";
    for (const std::string& place : watch.Late()) {
        text += " " + place;
    }
    release->set_value();
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Watched, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

} // namespace
