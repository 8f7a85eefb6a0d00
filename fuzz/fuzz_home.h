#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A home made of a fuzz input in tagged sections: each a line "--- PATH" (a path relative to the home) and
// the file's bytes up to the next such line. What a home holds is the input's, so that a fuzz target names
// no launcher's files and a launcher added to the table is fuzzed with seeds alone.
namespace fuzz {

using HomeSections = std::vector<std::pair<std::string, std::string_view>>;

// The sections of `input`. A path that is absolute, climbs with "..", or holds a NUL is no file of the home
// and is left out.
HomeSections SectionsOf(std::string_view input);

// A temporary folder of the process's own, made on first use and removed when the process ends.
const std::filesystem::path& FuzzFolder();

// `home` emptied and filled with `sections`.
void LayOut(const std::filesystem::path& home, const HomeSections& sections);

} // namespace fuzz
