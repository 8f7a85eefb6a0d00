#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Inputs for the benchmarks, made on the spot: client INI text, System folders full of client files
// and system.reg files in Wine's format. Everything is deterministic, so two runs measure the same bytes.
namespace bench_data {

// The registry key and value the game's installer writes, as the program looks them up.
inline constexpr char kGameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
inline constexpr char kGameValue[] = "Folder";

// The key line of the game as Wine writes it into a 64-bit prefix's system.reg (32-bit view).
inline constexpr char kGameKeyLine[] =
    "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament]";

// A client INI text of about `bytes` bytes (never more than 200 bytes off) with CR LF breaks, sections
// of the client ("[KorboClient222.Section]") among the game's own, and key=value lines of typical length.
std::string MakeIniText(std::size_t bytes);

// The text of a 64-bit prefix's system.reg of about `bytes` bytes: Wine's header, then many keys with
// string, dword and hex values in Wine's format and sorted as Wine saves them, the game's key (with
// "Folder" = `gameFolder`) near the end; without the game's key when `gameFolder` is empty.
std::string MakeSystemReg(std::size_t bytes, std::string_view gameFolder);

// Creates `count` empty files named KorboClient<number>.ini (one in eight in lower case) in `folder`.
void FillClientFolder(const std::filesystem::path& folder, std::size_t count);

void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// A temporary folder, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes `root` a Wine prefix's skeleton as Wine lays it out: drive_c and dosdevices/c: -> ../drive_c.
void MakePrefixSkeleton(const std::filesystem::path& root);

// Makes `root` the current Wine prefix ($WINEPREFIX) of this process.
void UsePrefix(const std::filesystem::path& root);

} // namespace bench_data
