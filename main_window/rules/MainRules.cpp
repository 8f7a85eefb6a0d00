#include "main_window/rules/MainRules.h"

#include "client_files/client_folder.h"
#include "client_files/versioned_copy.h"
#include "main_window/rules/LatePlaces.h"
#include "main_window/rules/SearchNotes.h"
#include "main_window/rules/SystemPathTip.h"
#include "main_window/rules/Texts.h"

#include <future>
#include <optional>

namespace main_window {

void TMainRules::Create() {
    game_search::PendingGame search;
    Create(search);
    if (Searching()) {
        std::promise<void> ended;
        search.WhenEnded([&ended] { ended.set_value(); });
        ended.get_future().wait();
        SearchEnded(search);
    }
}

void TMainRules::Create(game_search::PendingGame& search) {
    edtVersionChange();
    controls_.SetApplicationTitle(controls_.Caption());
    std::optional<game_search::GameFolder> answer = search.Take();
    if (!answer) {
        searching_ = &search;
        ShowSearching();
        UpdateControlStates();
        return;
    }
    game_ = std::move(*answer);
    ShowGame();
}

void TMainRules::ShowSearching() {
    if (searching_ == nullptr) {
        return;
    }
    const std::string reading = searching_->Reading();
    /* TRANSLATORS: The tooltip while the search for the game goes on; %s is the file or folder it is
       reading. */
    const std::string tip = reading.empty() ? std::string() : Inserted(Tr("Reading %s"), reading);
    // Appended rather than added: GCC 12's optimiser takes " " + a temporary for an overlapping copy.
    std::string caption = " ";
    /* TRANSLATORS: Shown in the System folder panel while the search for the game goes on. */
    caption += Tr("Searching for the game...");
    controls_.SetUTPathCaption(caption, tip);
}

void TMainRules::SearchEnded(game_search::PendingGame& search) {
    std::optional<game_search::GameFolder> answer = search.TakeEnded();
    searching_ = nullptr;
    if (answer) {
        game_ = std::move(*answer);
    }
    ShowGame();
}

void TMainRules::ShowGame() {
    std::string path = game_.systemPath;
    if (path.empty()) {
        /* TRANSLATORS: Shown in the System folder panel when the game was not found. */
        path = Tr("Cannot read UT path from Registry!");
    }
    controls_.SetUTPathCaption(
        " " + path, WithLatePlaces(WithSearchNotes(SystemPathTip(game_.origin), game_.origin), game_.origin));
    RefreshFileList();
}

void TMainRules::edtVersionChange() {
    std::string caption = " ";
    caption += GetTargetFileName();
    controls_.SetResult(caption, TResultLook::Pending);
}

void TMainRules::btnCopyClick() {
    const std::string source = client_files::ClientFilePath(GetSystemPath(), SelectedFile());
    const std::string target = client_files::ClientFilePath(GetSystemPath(), GetTargetFileName());
    bool proceed = true;
    if (client_files::ClientFileExists(game_.files, target)) {
        /* TRANSLATORS: The question before overwriting; %s is the client file's name, such as
           KorboClient223.ini. */
        const std::string question = Tr("%s already exists.\n\nOverwrite this file?");
        proceed = controls_.Confirm(Inserted(question, GetTargetFileName()));
    }
    if (proceed && client_files::CopyClientFile(game_.files, source, target, controls_.VersionText())) {
        /* TRANSLATORS: In the result panel after a copy; %s is the new file's name, a space before it. */
        controls_.SetResult(Inserted(Tr("%s created"), controls_.ResultCaption()), TResultLook::Created);
        RefreshFileList();
    }
}

void TMainRules::btnDeleteClick() {
    const std::string path = client_files::ClientFilePath(GetSystemPath(), SelectedFile());
    /* TRANSLATORS: %s is the full path of the client file to remove. */
    if (controls_.Confirm(Inserted(Tr("%s\n\nRemove this Korbo Client INI File?"), path)) &&
        client_files::RemoveClientFile(game_.files, path)) {
        RefreshFileList();
    }
}

void TMainRules::RefreshFileList() {
    try {
        if (!GetSystemPath().empty()) {
            std::vector<std::string> names = client_files::ListClientFiles(game_.files, GetSystemPath());
            controls_.ClearFiles();
            names_.clear();
            for (std::string& name : names) {
                controls_.AddFile(name);
                names_.push_back(std::move(name));
            }
            if (!names_.empty()) {
                controls_.SelectFirstFile();
            }
        }
    } catch (...) {
        // The controls must match the list also when the rescan failed half-way.
        UpdateControlStates();
        throw;
    }
    UpdateControlStates();
}

void TMainRules::UpdateControlStates() {
    controls_.SetEnabled(TSwitchable::cmbINIFiles, !GetSystemPath().empty());
    const bool selected = FileSelected();
    controls_.SetEnabled(TSwitchable::btnDelete, selected);
    controls_.SetEnabled(TSwitchable::edtVersion, selected);
    controls_.SetEnabled(TSwitchable::btnCopy, selected);
}

std::string TMainRules::GetTargetFileName() const {
    return client_files::GetTargetFileName(controls_.VersionText());
}

bool TMainRules::FileSelected() const {
    const int index = controls_.SelectedIndex();
    return index >= 0 && static_cast<std::size_t>(index) < names_.size();
}

std::string TMainRules::SelectedFile() const {
    return FileSelected() ? names_[static_cast<std::size_t>(controls_.SelectedIndex())] : std::string();
}

} // namespace main_window
