// The Linux half of the registry cross-check: our reader on the system.reg that Wine saved after the
// Windows half wrote the values through Windows' API. The stage names the prefix in
// KORBO_CROSSCHECK_PREFIX.
#include "platform/errors.h"
#include "platform/registry.h"
#include "registry_reads.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class RegistryRead : public testing::TestWithParam<crosscheck::Read> {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("KORBO_CROSSCHECK_PREFIX");
        ASSERT_NE(prefix, nullptr) << "KORBO_CROSSCHECK_PREFIX names no prefix";
        setenv("WINEPREFIX", prefix, 1);
    }
};

TEST_P(RegistryRead, OurReaderReadsWhatWineSaved) {
    const crosscheck::Read& row = GetParam();
    if (row.error) {
        try {
            platform::ReadLocalMachineString(row.key, row.value);
            ADD_FAILURE() << "no error";
        } catch (const platform::ERegistryException& error) {
            EXPECT_EQ(error.what(), row.expected);
        }
    } else {
        EXPECT_EQ(platform::ReadLocalMachineString(row.key, row.value), row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RegistryRead, testing::ValuesIn(crosscheck::kReads),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
