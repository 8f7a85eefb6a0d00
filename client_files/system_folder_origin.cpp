/*
 * Joins the platform's record of the last registry lookup with the host folder of its System path,
 * left empty when nothing was found.
 */
#include "client_files/system_folder_origin.h"

#include "client_files/system_folder.h"

namespace client_files {

SystemFolderOrigin LastSystemFolderOrigin() {
    SystemFolderOrigin origin{{}, platform::LastRegistryOrigin()};
    if (origin.registry.found) {
        const std::string systemPath = SystemPathOf(origin.registry.value);
        origin.hostFolder = systemPath.empty() ? std::string() : platform::HostPathOf(systemPath);
    }
    return origin;
}

} // namespace client_files
