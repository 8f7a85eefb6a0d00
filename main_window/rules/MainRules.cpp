#include "main_window/rules/MainRules.h"

#include "client_files/catalogue.h"
#include "client_files/system_folder.h"
#include "client_files/system_folder_origin.h"
#include "client_files/versioned_copy.h"
#include "main_window/rules/SystemPathTip.h"
#include "main_window/rules/Texts.h"

#include <vector>

namespace main_window {

void TMainRules::Create() {
    edtVersionChange();
    controls_.SetApplicationTitle(controls_.Caption());
    std::string path = client_files::GetSystemPath();
    if (path.empty()) {
        /* TRANSLATORS: Shown in the System folder panel when the game was not found. */
        path = Tr("Cannot read UT path from Registry!");
    }
    controls_.SetUTPathCaption(" " + path, SystemPathTip(client_files::LastSystemFolderOrigin()));
    RefreshFileList();
}

void TMainRules::edtVersionChange() {
    std::string caption = " ";
    caption += GetTargetFileName();
    controls_.SetResult(caption, TResultLook::Pending);
}

void TMainRules::btnCopyClick() {
    const std::string name = controls_.SelectedFile();
    const std::string source = client_files::ClientFilePath(client_files::GetSystemPath(), name);
    const std::string target =
        client_files::ClientFilePath(client_files::GetSystemPath(), GetTargetFileName());
    bool proceed = true;
    if (client_files::ClientFileExists(target)) {
        /* TRANSLATORS: The question before overwriting; %s is the client file's name, such as
           KorboClient223.ini. */
        const std::string question = Tr("%s already exists.\n\nOverwrite this file?");
        proceed = controls_.Confirm(Inserted(question, GetTargetFileName()));
    }
    if (proceed && client_files::CopyClientFile(source, target, controls_.VersionText())) {
        /* TRANSLATORS: In the result panel after a copy; %s is the new file's name, a space before it. */
        controls_.SetResult(Inserted(Tr("%s created"), controls_.ResultCaption()), TResultLook::Created);
        RefreshFileList();
    }
}

void TMainRules::btnDeleteClick() {
    const std::string name = controls_.SelectedFile();
    const std::string path = client_files::ClientFilePath(client_files::GetSystemPath(), name);
    /* TRANSLATORS: %s is the full path of the client file to remove. */
    if (controls_.Confirm(Inserted(Tr("%s\n\nRemove this Korbo Client INI File?"), path)) &&
        client_files::RemoveClientFile(path)) {
        RefreshFileList();
    }
}

void TMainRules::RefreshFileList() {
    try {
        const std::string path = client_files::GetSystemPath();
        if (!path.empty()) {
            const std::vector<std::string> names = client_files::ListClientFiles(path);
            controls_.ClearFiles();
            for (const std::string& name : names) {
                controls_.AddFile(name);
            }
            if (!names.empty()) {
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
    controls_.SetEnabled(TSwitchable::cmbINIFiles, !client_files::GetSystemPath().empty());
    const bool selected = controls_.FileSelected();
    controls_.SetEnabled(TSwitchable::btnDelete, selected);
    controls_.SetEnabled(TSwitchable::edtVersion, selected);
    controls_.SetEnabled(TSwitchable::btnCopy, selected);
}

std::string TMainRules::GetTargetFileName() const {
    return client_files::GetTargetFileName(controls_.VersionText());
}

} // namespace main_window
