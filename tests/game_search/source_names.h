/*
 * Maps the source of a System folder to a fixed word, so that a test table can compare and print
 * plain text instead of enumerator values.
 */
#pragma once

#include "game_search/game_search.h"

#include <string>

// A short name for each place the System folder can come from, for the search tables' expected texts.
inline std::string SourceName(game_search::SystemFolderSource source) {
    using game_search::SystemFolderSource;
    switch (source) {
    case SystemFolderSource::RegistryThisComputer:
        return "computer";
    case SystemFolderSource::RegistryThisUser:
        return "user";
    case SystemFolderSource::Gog:
        return "GOG";
    case SystemFolderSource::SteamLibrary:
        return "Steam";
    case SystemFolderSource::ProgramFolder:
        return "program";
    case SystemFolderSource::HeroicGog:
        return "Heroic GOG";
    case SystemFolderSource::HeroicAddedGame:
        return "Heroic added";
    case SystemFolderSource::Lutris:
        return "Lutris";
    case SystemFolderSource::Bottles:
        return "Bottles";
    case SystemFolderSource::LinuxGame:
        return "native";
    case SystemFolderSource::DefaultFolder:
        return "default";
    // None leaves the switch and shares the last return with values outside the enumerators.
    // Without a default label, a compiler can still warn about an enumerator that has no case.
    case SystemFolderSource::None:
        break;
    }
    return "none";
}
