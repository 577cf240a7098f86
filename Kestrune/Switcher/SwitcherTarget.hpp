#pragma once

// What the switcher hands the window manager when the user picks a window:
// the window, where the switcher found it, and whether this very window must
// be reached (exact) or any window of its application will do.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kestrune {

struct SwitcherTarget {
    SwitcherWindow window;
    DisplayInfo display;
    /// 1-based, left to right; only shown in logs.
    std::int64_t monitorIndex = 0;
    /// The Desktop number, 1-based across displays; none for a full-screen Space.
    std::optional<std::int64_t> desktopIndex;
    std::optional<SpaceId> spaceID;
    bool desktopIsCurrent = false;
    bool isFullscreen = false;
    /// The commit must reach this window id and no other.
    bool exact = false;
    friend bool operator==(const SwitcherTarget&, const SwitcherTarget&) = default;

    /// Monitor by monitor: each desktop's windows ordered by their lane row
    /// in `laneRows` (rows ascending, then the windows without one), its
    /// minimized windows after them, then the monitor's unplaced windows.
    /// A window listed twice gives two targets.
    static std::vector<SwitcherTarget> targets(const SwitcherSnapshot& snapshot,
                                               const std::map<WindowNumber, std::int64_t>& laneRows);
};

}  // namespace kestrune
