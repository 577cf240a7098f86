#pragma once

// The row of the dispatcher's routing table a command takes: which handler it
// reaches and what the row passes on. Deciding the row is kept apart from
// running it, so the table can be read (and checked) as one piece.

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <cstdint>

namespace kestrune {

struct CommandRoute {
    enum class Handler : std::uint8_t {
        gotoSpace, focusMonitor, focusWindowAtIndex, sendToAdjacentSpace, sendToSpace, flowFocus, focusByIndex,
        moveWindow, stepWidth, cycleSizePreset, toggleFullWidth, toggleFloatCommand, recallFloat,
        cycleFloatSwitcher, arrangeStrip, toggleMinimap, toggleLimelight, toggleBorder, stepLimelightIntensity,
        switcherStep, switcherJump, togglePreviousApp, cycleCentering, switchSpaceByOffset, createDesktop,
        removeDesktop, jumpBackToDesktop, retile, handleScratchpadCommand, focusAdjacentMonitor,
        performLaneCommand, toggleZoomOverview, zoomToTarget, toggleInfiniteCanvas,
    };

    Handler handler = Handler::retile;
    /// A Desktop, display or window number; a direction (-1 or +1); a size
    /// preset (0 up, 1 down, 2 next); 1 to zoom in and 0 out. 0 where the row
    /// passes nothing.
    std::int64_t argument = 0;
    bool follow = false;

    friend bool operator==(const CommandRoute&, const CommandRoute&) = default;

    /// `flow`: "scrolling.mode" is explicitly set to flow across monitors.
    static CommandRoute of(const CommandIdentity& command, bool flow);
};

}  // namespace kestrune
