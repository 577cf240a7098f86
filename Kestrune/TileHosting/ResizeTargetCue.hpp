#pragma once

// The resize cue of hosted windows: while the pointer hovers the resize edge
// of a window in a tile host, the drag-destination cue and the resize tint
// show the edge a resize would move; anything that holds the hosts (the
// overview, a desktop-switch hold, a hidden host, the zoom overview) clears
// them. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"

#include <optional>

namespace kestrune {

class WindowManager;

/// Where the resize tint goes: the hosted window's presented frame.
struct ResizeTintPlan {
    Rect frame;
    WindowNumber wid = 0;
    /// The container Space the tint joins.
    SpaceId space = 0;
    friend bool operator==(const ResizeTintPlan&, const ResizeTintPlan&) = default;
};

class ResizeTargetCue {
public:
    explicit ResizeTargetCue(WindowManager& manager) : manager_(manager) {}

    /// The edge zone under the pointer changed (none: it left every zone).
    void handleResizeTargetChanged(const std::optional<ChordDragController::EdgeZone>& zone);
    /// None when nothing should show (a host without a presented frame).
    static std::optional<ResizeTintPlan> resizeTintPlan(const TileHost& host, WindowNumber wid, bool leading,
                                                        bool crossAxis, const DisplayInfo& display);
    void showResizeTint(const ResizeTintPlan& plan);
    void clearResizeTarget();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
