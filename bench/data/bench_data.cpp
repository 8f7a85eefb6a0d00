/*
 * Builds the benchmarks' inputs in memory as text and puts them on disk as files, client folders
 * and Wine prefixes. The text makers append to one string until it reaches the size asked for,
 * drawing their choices from a sequence that starts afresh in each call, so equal arguments give
 * equal bytes. Adding, dropping or reordering a draw changes everything generated after it. The
 * folder helpers throw when something cannot be made, and UsePrefix changes the environment of the
 * whole process.
 */
#include "bench_data.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bench_data {

namespace fs = std::filesystem;

namespace {

// A small, fixed pseudo-random sequence (xorshift64), so the inputs are the same on every run.
class Sequence {
public:
    // The state must never be zero, since shifts and XORs of zero give zero for ever; from a
    // nonzero start it cannot become zero.
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Gives 0 to bound - 1; bound must not be zero, as it is the divisor.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

constexpr std::array kGameSections = {"Engine.Engine",
                                      "Core.System",
                                      "Engine.GameEngine",
                                      "WinDrv.WindowsClient",
                                      "Engine.Player",
                                      "OpenGLDrv.OpenGLRenderDevice",
                                      "Galaxy.GalaxyAudioSubsystem",
                                      "IpDrv.TcpNetDriver",
                                      "UBrowser.UBrowserMainClientWindow"};
constexpr std::array kClientSections = {"KorboSettings", "Crosshair", "HitSounds", "Scoreboard", "Demo"};
constexpr std::array kKeys = {"GameRenderDevice",  "bFullscreen",    "ViewportX",      "Brightness",
                              "MouseSensitivity",  "CrosshairScale", "HitSoundVolume", "bEnableHitSounds",
                              "NetSpeed",          "Paths",          "Suppress",       "CacheSizeMegs",
                              "bUseSoundHitSound", "TeamColor",      "DemoFolder"};
constexpr std::array kValues = {"True",     "False", "1.000000",        "(R=255,G=255,B=0,A=255)",
                                "20000",    "4",     "..\\Maps\\*.unr", "OpenGLDrv.OpenGLRenderDevice",
                                "0.800000", "DevNet"};

// The format must hold exactly one conversion for an unsigned long long; text around it is copied
// too, so 5 with "Service%06llu" appends Service000005.
void AppendNumber(std::string& out, std::uint64_t value, const char* format) {
    std::array<char, 64> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), format, static_cast<unsigned long long>(value));
    // snprintf returns the length it needed, even when it had to cut the text, so a result of 64
    // or more means the buffer holds only a part.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        throw std::logic_error("number format too long");
    }
    out.append(buffer.data(), static_cast<std::size_t>(length));
}

void AppendHexBytes(std::string& out, Sequence& random, std::size_t count) {
    // Wine wraps hex data with a backslash once a line runs past 76 columns.
    std::size_t column = 0;
    for (std::size_t i = 0; i < count; ++i) {
        AppendNumber(out, random.Below(256), i + 1 < count ? "%02llx," : "%02llx");
        column += 3;
        // The count starts at 0 after the value's name, so the first line takes 26 bytes (26 * 3 =
        // 78) and later ones 25 (2 + 25 * 3 = 77). 40 bytes thus split into 26 and 14. The last
        // byte gets neither a comma nor a continuation.
        if (column > 76 && i + 1 < count) {
            out += "\\\n  ";
            column = 2;
        }
    }
    out += '\n';
}

// The path goes in as it is, so callers pass it with its backslashes already doubled. The fixed
// times keep the output the same on every run.
void AppendKeyHeader(std::string& out, std::string_view path) {
    out += '[';
    out += path;
    out += "] 1740266400\n#time=1db85804b37eb22\n";
}

// One class registration as system.reg holds thousands of them.
void AppendClassKeys(std::string& out, Sequence& random, std::uint64_t index) {
    std::string guid;
    // The index leads the GUID in eight hex digits, 0x31A becoming 0000031A, so rising indexes
    // give keys in sorted order while they fit in 32 bits.
    AppendNumber(guid, index, "{%08llX-");
    AppendNumber(guid, random.Below(0x10000), "%04llX-");
    AppendNumber(guid, random.Below(0x10000), "%04llX-C000-");
    // The mask keeps 48 bits, which is exactly the twelve digits of the last group.
    AppendNumber(guid, random.Next() & 0xFFFFFFFFFFFFULL, "%012llX}");
    const std::string base = "Software\\\\Classes\\\\CLSID\\\\" + guid;
    AppendKeyHeader(out, base);
    out += "@=\"PSFactoryBuffer\"\n\n";
    AppendKeyHeader(out, base + "\\\\InprocServer32");
    out += "@=\"C:\\\\windows\\\\system32\\\\";
    AppendNumber(out, random.Below(900), "component%llu.dll\"\n");
    out += "\"ThreadingModel\"=\"Both\"\n\n";
    // One class in four gets a Version key, one in four a ProgID key, and the rest stop at two
    // keys. Either name sorts after InprocServer32, so the order holds.
    switch (random.Below(4)) {
    case 0:
        AppendKeyHeader(out, base + "\\\\Version");
        AppendNumber(out, random.Below(0x100), "@=dword:%08llx\n\"Data\"=hex:");
        // 16 to 63 bytes, so some values fit on one line and others need continuations.
        AppendHexBytes(out, random, 16 + random.Below(48));
        out += '\n';
        break;
    case 1:
        AppendKeyHeader(out, base + "\\\\ProgID");
        out += "@=str(2):\"%SystemRoot%\\\\Prog.";
        AppendNumber(out, index, "%llu\"\n\n");
        break;
    default:
        break;
    }
}

void AppendTailKeys(std::string& out, Sequence& random, std::uint64_t index) {
    std::string path = "System\\\\CurrentControlSet\\\\Services\\\\";
    // Padding to six digits makes the text order of the names the same as their numeric order.
    AppendNumber(path, index, "Service%06llu");
    AppendKeyHeader(out, path);
    out += "\"DisplayName\"=\"Service\"\n";
    AppendNumber(out, random.Below(5), "\"Start\"=dword:%08llx\n");
    AppendNumber(out, random.Below(3), "\"Type\"=dword:%08llx\n\n");
}

std::string TempFolder(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / stem).string() + "-XXXXXX";
    // mkdtemp replaces the six X's in place, so after success the pattern is the name of the
    // folder it made.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

} // namespace

// The size is checked before each section and each line, so the text ends at most one header or
// line, plus a blank line, past the target. Zero bytes give an empty text.
std::string MakeIniText(std::size_t bytes) {
    Sequence random;
    std::string text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        if (random.Below(3) == 0) {
            text += "[KorboClient222.";
            text += kClientSections[random.Below(kClientSections.size())];
        } else {
            text += '[';
            text += kGameSections[random.Below(kGameSections.size())];
        }
        text += "]\r\n";
        // 5 to 34 lines a section, fewer in the last one when the target size is reached.
        const std::size_t lines = 5 + random.Below(30);
        for (std::size_t i = 0; i < lines && text.size() < bytes; ++i) {
            text += kKeys[random.Below(kKeys.size())];
            text += '=';
            text += kValues[random.Below(kValues.size())];
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

std::string MakeSystemReg(std::size_t bytes, std::string_view gameFolder) {
    Sequence random;
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    text.reserve(bytes + 4096);
    // The game's key sits behind nearly all of the file, as in a real prefix where Software\Classes is
    // most of it; the services under System follow it.
    const std::size_t before = bytes - bytes / 50;
    std::uint64_t index = 0x0000031A;
    while (text.size() < before) {
        AppendClassKeys(text, random, index);
        // A step is at least 1, so no index repeats and the keys stay sorted, with uneven gaps
        // between them.
        index += 1 + random.Below(0x4000);
    }
    if (!gameFolder.empty()) {
        AppendKeyHeader(text,
                        "Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UnrealTournament");
        text += "\"Folder\"=\"";
        for (char c : gameFolder) {
            // Backslashes and quotes are escaped inside a quoted value: C:\UT is written as
            // C:\\UT.
            if (c == '\\' || c == '"') {
                text += '\\';
            }
            text += c;
        }
        text += "\"\n\n";
    }
    // Fills the remaining fiftieth or so. The size is checked before each key, so the text can end
    // up to one key past the target.
    for (std::uint64_t service = 0; text.size() < bytes; ++service) {
        AppendTailKeys(text, random, service);
    }
    return text;
}

void FillClientFolder(const fs::path& folder, std::size_t count) {
    fs::create_directories(folder);
    Sequence random;
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        // Distinct numbers in no particular order, as files made over years of client versions would be.
        name = random.Below(8) == 0 ? "korboclient" : "KorboClient";
        // 7919 is prime, so i * 7919 % count runs through every number below count once.
        const std::size_t number = count % 7919 == 0 ? i : i * 7919 % count;
        // The name already holds its prefix, and the number completes it. For a count of 5 the
        // files are 220, 224, 223, 222 and 221, in that order.
        AppendNumber(name, 220 + number, "%llu.ini");
        const fs::path file = folder / name;
        // The temporary stream creates the file, or empties one already there, and closes it at
        // the end of the condition.
        if (!std::ofstream(file, std::ios::binary)) {
            throw std::runtime_error("cannot create " + file.string());
        }
    }
}

// Replaces what the file held. Binary mode keeps the CR LF breaks and zero bytes as given; the
// parent folder must exist.
void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot create " + file.string());
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed here because the stream's destructor would hide a failed write, such as on a full
    // disk.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void MakePrefixSkeleton(const fs::path& root) {
    fs::create_directories(root / "drive_c");
    fs::create_directories(root / "dosdevices");
    // Creating a link that exists would throw, so this check lets the function run again on the
    // same root. The link's target is relative to dosdevices, so it still holds when the prefix is
    // moved.
    if (!fs::is_symlink(root / "dosdevices" / "c:")) {
        fs::create_directory_symlink("../drive_c", root / "dosdevices" / "c:");
    }
}

void UsePrefix(const fs::path& root) {
    // The 1 replaces a value already set, so the latest call decides which prefix is current.
    setenv("WINEPREFIX", root.c_str(), 1);
}

ScratchFolder::ScratchFolder() : path_(TempFolder("korbo-bench")) {}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do; a folder that cannot be removed is left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace bench_data
