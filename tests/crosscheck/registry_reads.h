#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The values the cross-check reads back from the Wine prefix whose registry the Windows side wrote through
// Windows' API: our Win32 backend reads them there, and our Linux reader reads the same prefix's system.reg
// once Wine has saved it. Texts are UTF-8.
namespace crosscheck {

inline constexpr std::string_view kGameKey = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
inline constexpr std::string_view kBase = "Software\\Korbo Crosscheck";

struct Read {
    const char* name; // the row's name
    std::string key;
    std::string value;
    std::string expected; // the text read, or the error's message when `error`
    bool error = false;   // the read fails with ERegistryException
};

inline void PrintTo(const Read& row, std::ostream* out) {
    *out << row.name;
}

inline std::string Under(std::string_view key) {
    return std::string(kBase) + "\\" + std::string(key);
}

inline std::string InvalidType(std::string_view value) {
    return "Invalid data type for '" + std::string(value) + "'";
}

inline const Read kReads[] = {
    {"GameFolderFrom32BitView", std::string(kGameKey), "Folder", "C:\\UnrealTournament"},
    {"Only64BitView", Under("Only64"), "Folder", "C:\\UT64"},
    {"Accents", Under("Text"), "Accents", "C:\\Jeux\\Unreal Tournament \xc3\xa9t\xc3\xa9\\"},
    {"Quotes", Under("Text"), "Quotes", "C:\\Games\\\"UT\" 99"},
    {"EscapesAndTab", Under("Text"), "Escapes",
     "C:\\UT\\\xc3\xa9"
     "dition [GOTY] a\tb"},
    {"EmptyString", Under("Text"), "Empty", ""},
    {"ValueNameIgnoresCase", Under("Text"), "Folder", "C:\\Case"},
    {"ExpandStringUnexpanded", Under("Text"), "Expand", "%ProgramFiles%\\UT"},
    {"WideCharacters", Under("Only64"), "Wide", "\xe4\xb8\xad\xe6\x96\x87 UT"},
    {"MissingValue", Under("Text"), "Missing", ""},
    {"MissingKey", Under("Nowhere"), "Folder", ""},
    {"Dword", Under("Types"), "Dword", InvalidType("Dword"), true},
    {"Binary", Under("Types"), "Binary", InvalidType("Binary"), true},
    {"MultiString", Under("Types"), "Multi", InvalidType("Multi"), true},
    {"LongBinary", Under("Types"), "Long", InvalidType("Long"), true},
    {"StringAfterALongBinary", Under("Types"), "LongNext", "still read"},
    {"None", Under("Types"), "None", InvalidType("None"), true},
    {"Qword", Under("Types"), "Qword", InvalidType("Qword"), true},
    {"EscapedNamesAndControlCharacters", Under("Cl\xc3\xa9 [x]"), "Fol\"der\\=",
     "ctl\x01"
     "7 \xf0\x9f\x98\x80 \xe4\xb8\xad"
     "a"},
    {"DefaultValue", Under("Cl\xc3\xa9 [x]"), "", "default"},
    {"EmptyExpandString", Under("Cl\xc3\xa9 [x]"), "EmptyExpand", ""},
    {"Unterminated", Under("Raw"), "Unterminated", "C:\\UT"},
    {"CutAtAnEmbeddedNul", Under("Raw"), "EmbeddedNul", "C:"},
    {"NulFirst", Under("Raw"), "NulFirst", ""},
    {"Latin1", Under("Raw"), "Latin1", "\xc3\xa9t\xc3\xa9"},
    {"OddLength", Under("Raw"), "OddLength", "C:"},
    {"NoBytes", Under("Raw"), "Empty", ""},
    {"The32BitKeyWithoutTheValueHidesThe64Bit", Under("Split"), "Folder", ""},
    {"A32BitParentKeyHidesThe64Bit", Under("Parent"), "Folder", ""},
};

} // namespace crosscheck
