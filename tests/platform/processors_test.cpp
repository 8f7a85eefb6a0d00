// Where the search's thread runs beside the one that started it: off that one's processor when the process
// has another, where it was put when it has only one.
#include "platform/processors.h"

#include <atomic>
#include <cstddef>
#include <gtest/gtest.h>
#include <ostream>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

struct PlacementCase {
    const char* name;
    int processorsAllowed; // to the starting thread, and so to the thread it starts
    bool movedOff;         // the started thread may no longer run where the starting one is
};

void PrintTo(const PlacementCase& row, std::ostream* out) {
    *out << row.name;
}

const PlacementCase kPlacements[] = {
    {"TwoProcessors", 2, true},
    {"OneProcessor", 1, false},
};

class Placement : public testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override { ASSERT_EQ(sched_getaffinity(0, sizeof before_, &before_), 0); }
    void TearDown() override { sched_setaffinity(0, sizeof before_, &before_); }

    cpu_set_t before_{};
};

TEST_P(Placement, StartedThreadRunsOffTheStartersProcessorOnlyWhenThereIsAnother) {
    const PlacementCase& row = GetParam();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int taken = 0;
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE && taken < row.processorsAllowed; ++cpu) {
        if (CPU_ISSET(cpu, &before_)) {
            CPU_SET(cpu, &allowed);
            ++taken;
        }
    }
    if (CPU_COUNT(&allowed) < row.processorsAllowed) {
        GTEST_SKIP() << "this machine lets the test run on fewer processors";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> ranOn = -1;
    std::thread worker([&] {
        while (!stop) {
            ranOn = sched_getcpu();
        }
    });
    const auto here = static_cast<std::size_t>(sched_getcpu());
    platform::KeepOffThisProcessor(worker);
    cpu_set_t workerAllowed;
    CPU_ZERO(&workerAllowed);
    const int got = pthread_getaffinity_np(worker.native_handle(), sizeof workerAllowed, &workerAllowed);
    while (ranOn < 0) {
        std::this_thread::yield();
    }
    stop = true;
    worker.join();

    ASSERT_EQ(got, 0);
    if (row.movedOff) {
        EXPECT_FALSE(CPU_ISSET(here, &workerAllowed));
        EXPECT_EQ(CPU_COUNT(&workerAllowed), row.processorsAllowed - 1);
    } else {
        EXPECT_TRUE(CPU_EQUAL(&workerAllowed, &allowed));
    }
}

INSTANTIATE_TEST_SUITE_P(Processors, Placement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<PlacementCase>& row) { return row.param.name; });

} // namespace
