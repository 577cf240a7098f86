#pragma once

// What the switcher hands the window manager when the user picks a window:
// the window, where the switcher found it, and whether this very window must
// be reached (exact) or any window of its application will do.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>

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
};

}  // namespace kestrune
