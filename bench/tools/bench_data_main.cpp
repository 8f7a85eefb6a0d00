// Makes the inputs of the side-by-side comparison (scripts/bench-compare).
#include "bench_data.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fputs(
        "usage: korbo-bench-data ini FILE BYTES\n"
        "       korbo-bench-data prefix ROOT REGISTRY_BYTES CLIENT_FILES\n"
        "  prefix: a Wine prefix whose system.reg points the game at C:\\UT, with CLIENT_FILES client\n"
        "  files in C:\\UT\\System\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "ini" && argc == 4) {
            bench_data::WriteFile(argv[2], bench_data::MakeIniText(std::stoull(argv[3])));
            return 0;
        }
        if (command == "prefix" && argc == 5) {
            const std::filesystem::path root = argv[2];
            bench_data::MakePrefixSkeleton(root);
            bench_data::WriteFile(root / "system.reg",
                                  bench_data::MakeSystemReg(std::stoull(argv[3]), "C:\\UT"));
            bench_data::FillClientFolder(root / "drive_c" / "UT" / "System", std::stoull(argv[4]));
            return 0;
        }
        return Usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korbo-bench-data: %s\n", error.what());
        return 1;
    }
}
