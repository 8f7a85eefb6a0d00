#pragma once

#include "platform/registry_origin.h"

#include <string>

// Linux only: each Wine prefix has a registry of its own, and the System folder lies in the prefix whose
// registry named it.
namespace client_files {

struct SystemFolderOrigin {
    std::string hostFolder;            // the System folder on this computer; "" when unknown or on no drive
    platform::RegistryOrigin registry; // the prefix and launcher it came from, or where the search looked
};

// Where the System folder of the last registry read lies, and where that read looked; reads nothing again.
SystemFolderOrigin LastSystemFolderOrigin();

} // namespace client_files
