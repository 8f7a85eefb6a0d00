/*
 * Times the steps of a versioned copy one by one, splitting lines and rewriting text in both
 * encodings, and then the whole copy on disk. All of them take their INI text from the same cache
 * by size, so their figures for one size rest on the same content. Preparing the input stays
 * outside the timed loops.
 */
#include "client_files/versioned_copy.h"
#include "fixtures.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

// 4 KB is a typical client file; the larger sizes show that the cost grows linearly with the size.
void FileSizes(benchmark::internal::Benchmark* bench) {
    for (std::int64_t bytes : {4096LL, 64LL << 10, 1LL << 20, 16LL << 20, 100LL << 20}) {
        bench->Arg(bytes);
    }
    bench->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

void BM_SplitLines(benchmark::State& state) {
    const std::string& text = bench_fixtures::IniText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto lines = client_files::SplitLines(text);
        benchmark::DoNotOptimize(lines.data());
    }
    // The text's real length, which can be a little over the size asked for.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitLines)->Apply(FileSizes);

void BM_RewriteText(benchmark::State& state) {
    const std::string& text = bench_fixtures::IniText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The client's sections in the text all say 222, so asking for 223 gives the rewrite a
        // different version to put in throughout the file.
        std::string copy = client_files::RewriteText(text, "223");
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RewriteText)->Apply(FileSizes);

// The same text as the game saves it in UTF-16LE, behind its mark.
void BM_RewriteUtf16Text(benchmark::State& state) {
    const std::string& ascii = bench_fixtures::IniText(static_cast<std::size_t>(state.range(0)));
    std::string text = "\xFF\xFE";
    // Two bytes for the mark and two for each character, so the text grows without moving.
    text.reserve(2 + 2 * ascii.size());
    for (const char c : ascii) {
        // Low byte first, then a zero high byte: this is valid UTF-16LE only because the generated
        // text is pure ASCII.
        text += c;
        text += '\0';
    }
    for (auto _ : state) {
        std::string copy = client_files::RewriteUtf16Text(text, "223");
        benchmark::DoNotOptimize(copy.data());
    }
    // Counts UTF-16 bytes, twice as many as for the same text in ASCII, so compare times rather
    // than byte rates with BM_RewriteText. The complexity below still uses the ASCII size.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RewriteUtf16Text)->Apply(FileSizes);

// The whole copy through the file layer of a Wine prefix: read, rewrite, write the target.
void BM_CopyClientFile(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto& prefix = bench_fixtures::Prefix("copy" + std::to_string(bytes), [&](const auto& root) {
        std::filesystem::create_directories(root / "drive_c" / "UT" / "System");
        bench_data::WriteFile(root / "drive_c" / "UT" / "System" / "KorboClient222.ini",
                              bench_fixtures::IniText(bytes));
    });
    bench_data::UsePrefix(prefix);
    // The target keeps its name and is not removed between passes, so passes after the first find
    // the file of the one before. The time is therefore mostly that of copying over an existing
    // target.
    for (auto _ : state) {
        benchmark::DoNotOptimize(client_files::CopyClientFile({prefix.string()},
                                                              "C:\\UT\\System\\KorboClient222.ini",
                                                              "C:\\UT\\System\\KorboClient223.ini", "223"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyClientFile)->Apply(FileSizes);

} // namespace
