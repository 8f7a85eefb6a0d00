/*
 * Times the listing of client files in folders of 100 to 100000 files. Each size has a prefix of
 * its own, filled before the timed loop and kept for later calls, so only the listing is measured.
 */
#include "client_files/client_folder.h"
#include "fixtures.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

// Listing a System folder of N client files: one directory search, then a sort, so n log n.
void BM_ListClientFiles(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto& prefix = bench_fixtures::Prefix("list" + std::to_string(count), [&](const auto& root) {
        bench_data::FillClientFolder(root / "drive_c" / "UT" / "System", count);
    });
    // Set on every call, as an earlier benchmark may have left another prefix current.
    bench_data::UsePrefix(prefix);
    for (auto _ : state) {
        auto names = client_files::ListClientFiles({prefix.string()}, "C:\\UT\\System");
        // A listing that missed files would do less work and give a time that looks too good.
        if (names.size() != count) {
            state.SkipWithError("the listing missed files");
            break;
        }
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListClientFiles)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
