#pragma once

#include "bench_data.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Inputs shared by the benchmark runs of one process. Google Benchmark calls a benchmark function
// several times while it settles on an iteration count, so large inputs are made once and kept.
namespace bench_fixtures {

// The process's scratch folder, removed at exit.
inline const std::filesystem::path& Scratch() {
    static const bench_data::ScratchFolder folder;
    return folder.Path();
}

inline const std::string& IniText(std::size_t bytes) {
    static std::map<std::size_t, std::unique_ptr<const std::string>> texts;
    auto& text = texts[bytes];
    if (!text) {
        text = std::make_unique<const std::string>(bench_data::MakeIniText(bytes));
    }
    return *text;
}

// A Wine prefix of its own for each key, made once by `make(root)`.
template <typename Make> const std::filesystem::path& Prefix(const std::string& key, Make&& make) {
    static std::map<std::string, std::filesystem::path> prefixes;
    auto found = prefixes.find(key);
    if (found == prefixes.end()) {
        const std::filesystem::path root = Scratch() / key;
        bench_data::MakePrefixSkeleton(root);
        make(root);
        found = prefixes.emplace(key, root).first;
    }
    return found->second;
}

} // namespace bench_fixtures
