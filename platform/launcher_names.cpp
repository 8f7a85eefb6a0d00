#include "platform/wine_places.h"

#include <array>

namespace platform {

// Named on both systems: the window's tooltip text is built the same way everywhere.
std::string_view LauncherName(Launcher launcher) {
    // In Launcher's order.
    static constexpr std::array<std::string_view, kLauncherCount> kNames{
        "Wine", "Lutris", "Steam", "Heroic", "Bottles", "PlayOnLinux", "winetricks"};
    const auto index = static_cast<std::size_t>(launcher);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

} // namespace platform
