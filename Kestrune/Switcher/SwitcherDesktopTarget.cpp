/*
 * Flattens a snapshot's monitors and their desktops into one list of commit targets, each joining
 * its monitor's display and index to the desktop's own fields.
 */
#include "Kestrune/Switcher/SwitcherDesktopTarget.hpp"

namespace kestrune {

std::vector<SwitcherDesktopTarget> SwitcherDesktopTarget::targets(const SwitcherSnapshot& snapshot) {
    std::vector<SwitcherDesktopTarget> out;
    // Two monitors with 2 and 1 desktops give three entries; a monitor without desktops adds none.
    for (const SwitcherMonitor& monitor : snapshot.monitors)
        for (const SwitcherDesktop& desktop : monitor.desktops)
            out.push_back(SwitcherDesktopTarget{
                .spaceID = desktop.spaceID,
                .display = monitor.display,
                .monitorIndex = monitor.index,
                .desktopIndex = desktop.index,
                .displayName = SwitcherSnapshot::fullScreenLabel(desktop),
                .isCurrent = desktop.isCurrent,
                .isFullscreen = desktop.isFullscreen,
            });
    return out;
}

}  // namespace kestrune
