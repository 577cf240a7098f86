#pragma once

// A tab drag held: while the user drags a tab out of a hosted window, the
// dragging application's visible hosted windows stand at their real frames
// on their home desktops, and the canvases of `keys` are left alone.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace kestrune {

/// A window moved to where it is shown, whose arrival is not yet confirmed.
struct TabDragTarget {
    /// The presented frame at engagement: where the window was moved to.
    Rect frame;
    /// Presented origin minus native origin at engagement, still in force until the move lands.
    Point translation;
    /// The window's container.
    SpaceId space = 0;
    /// The desktop the window joins.
    SpaceId home = 0;
    friend bool operator==(const TabDragTarget&, const TabDragTarget&) = default;
};

struct TabDragHold {
    TabDragHold() = default;
    TabDragHold(Pid pid, std::set<SpaceKey> keys) : pid(pid), keys(std::move(keys)) {}

    /// The process whose tab is being dragged.
    Pid pid = 0;
    /// The desktops whose tile hosts stay where they are meanwhile; never empty.
    std::set<SpaceKey> keys;
    /// The window the application moves itself, when the engagement gave its new frame.
    std::optional<WindowNumber> movingWindowID;
    /// Uptime at engagement; also what a landing poll knows its hold by.
    double engagedAt = 0;
    /// Windows that joined their home desktop besides their container.
    std::set<WindowNumber> touched;
    std::map<WindowNumber, TabDragTarget> landing;
    /// The hold owns one screen-update hold.
    bool updatesHeld = false;
    /// Windows whose own moves the hold set aside; each is looked at again on release.
    std::map<WindowNumber, AXElement> heldMoves;
    friend bool operator==(const TabDragHold&, const TabDragHold&) = default;
};

}  // namespace kestrune
