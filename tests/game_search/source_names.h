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
    case SystemFolderSource::LauncherRecord:
        return "record";
    case SystemFolderSource::LinuxGame:
        return "native";
    case SystemFolderSource::DefaultFolder:
        return "default";
    case SystemFolderSource::None:
        break;
    }
    return "none";
}

// The same for where a folder was found: a launcher's record by the launcher and the record's form ("Heroic
// GOG", "Heroic added", "Lutris").
inline std::string SourceName(const game_search::SystemFolderOrigin& origin) {
    if (origin.source != game_search::SystemFolderSource::LauncherRecord || origin.launcher == nullptr) {
        return SourceName(origin.source);
    }
    std::string launcher(origin.launcher->name);
    switch (origin.recordForm) {
    case game_search::RecordForm::GogInstall:
        return launcher + " GOG";
    case game_search::RecordForm::AddedGame:
        return launcher + " added";
    case game_search::RecordForm::Named:
        break;
    }
    return launcher;
}
