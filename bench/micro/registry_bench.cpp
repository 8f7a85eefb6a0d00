/*
 * Times finding the game's folder in registry files of three sizes. The file is written once for
 * each size, outside the timed loop, with the game's key behind about 98% of the text, so a search
 * from the top passes nearly all of it before the answer.
 */
#include "fixtures.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

constexpr char kGameFolder[] = "C:\\UnrealTournament";

// One lookup of the game's folder in a prefix's system.reg: 2 MB is a real prefix, 50 MB a very large one.
void BM_ReadLocalMachineString(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto& prefix = bench_fixtures::Prefix("registry" + std::to_string(bytes), [&](const auto& root) {
        bench_data::WriteFile(root / "system.reg", bench_data::MakeSystemReg(bytes, kGameFolder));
    });
    bench_data::UsePrefix(prefix);
    for (auto _ : state) {
        // The key asked for has no Wow6432Node, while the file holds it under that name, so a
        // match also shows that the lookup covers the 32-bit view.
        const std::string folder =
            platform::ReadLocalMachineString(bench_data::kGameKey, bench_data::kGameValue);
        if (folder != kGameFolder) {
            state.SkipWithError("the lookup did not find the game's folder");
            break;
        }
    }
    // Counts the size asked for, whether or not a lookup reads to the end of the file.
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLocalMachineString)
    ->Arg(2LL << 20)
    ->Arg(8LL << 20)
    ->Arg(50LL << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
