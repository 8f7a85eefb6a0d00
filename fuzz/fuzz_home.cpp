/*
 * Turns one fuzz input into files on disk. SectionsOf cuts the input into pairs of path and bytes,
 * and LayOut writes them below a folder, which callers place under FuzzFolder. The bytes are views
 * into the input, so it must outlive the sections.
 */
#include "fuzz_home.h"

#include "fuzz_check.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {

HomeSections SectionsOf(std::string_view input) {
    constexpr std::string_view kTag = "--- ";
    HomeSections sections;
    std::size_t at = input.starts_with(kTag) ? 0 : input.find("\n--- ");
    while (at != std::string_view::npos) {
        // A match found by the search starts at the newline before the tag; only a tag opening the
        // input has none to step over.
        at += input[at] == '\n' ? 1 : 0;
        const std::size_t line = input.find('\n', at);
        if (line == std::string_view::npos) {
            break;
        }
        const std::string path(input.substr(at + kTag.size(), line - at - kTag.size()));
        const std::size_t next = input.find("\n--- ", line);
        const std::string_view bytes =
            input.substr(line + 1, next == std::string_view::npos ? std::string_view::npos : next - line - 1);
        const fs::path relative(path);
        // Whole components are compared, so "a/../b" is refused but "a..b" passes.
        const bool climbs =
            std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
        if (!path.empty() && !relative.is_absolute() && !climbs && path.find('\0') == std::string::npos) {
            sections.emplace_back(path, bytes);
        }
        at = next;
    }
    return sections;
}

const fs::path& FuzzFolder() {
    static const struct Folder {
        Folder() {
            std::string made = (fs::temp_directory_path() / "korbo-fuzz-XXXXXX").string();
            // mkdtemp fills in the X's in place, so the path is taken only afterwards.
            Require(mkdtemp(made.data()) != nullptr, "a temporary folder");
            path = made;
        }
        ~Folder() {
            // The error code keeps a failed removal from throwing out of the destructor.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        fs::path path;
    } folder;
    return folder.path;
}

void LayOut(const fs::path& home, const HomeSections& sections) {
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home);
    for (const auto& [path, bytes] : sections) {
        const fs::path file = home / path;
        // Sections may clash: after a file "a", "a/b" gets no folder, the stream fails to open and
        // the section is skipped without an exception. For a repeated path the last section wins.
        fs::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
}

} // namespace fuzz
