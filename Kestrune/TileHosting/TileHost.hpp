#pragma once

// The container desktop of one tile-hosted window: the fields read outside
// tile hosting. The rest comes with tile hosting.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

struct TileHost {
    SpaceKey key;
    /// The container desktop.
    SpaceId space = 0;
    /// Where the window is shown.
    Rect presented;
    bool admitted = false;
    bool occlusionMuted = false;
    /// The part of `presented` left uncovered.
    Rect clip;
    /// The hosted window's process and element.
    Pid pid = 0;
    AXElement element{};
    /// The container desktop is hidden with its application.
    bool hidden = false;
    /// The focused window's copy on its desktop is granted, or asked for.
    bool desktopCopy = false;
    bool desktopCopyPending = false;
    friend bool operator==(const TileHost&, const TileHost&) = default;
};

}  // namespace kestrune
