#pragma once

// A desktop the switcher can commit to: its Space, its display, its numbers
// and its label as the switcher prints it.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

struct SwitcherDesktopTarget {
    SpaceId spaceID = 0;
    DisplayInfo display;
    std::int64_t monitorIndex = 0;
    /// `SwitcherDesktop::index`, 0 for a native full-screen desktop.
    std::int64_t desktopIndex = 0;
    /// `SwitcherSnapshot::fullScreenLabel` of the desktop.
    std::string displayName;
    bool isCurrent = false;
    bool isFullscreen = false;
    friend bool operator==(const SwitcherDesktopTarget&, const SwitcherDesktopTarget&) = default;

    /// One a desktop, full-screen ones included, monitor by monitor in snapshot order.
    static std::vector<SwitcherDesktopTarget> targets(const SwitcherSnapshot& snapshot);
};

}  // namespace kestrune
