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

class ResizeTargetCue {
public:
    explicit ResizeTargetCue(WindowManager& manager) : manager_(manager) {}

    /// The edge zone under the pointer changed (none: it left every zone).
    void handleResizeTargetChanged(const std::optional<ChordDragController::EdgeZone>& zone);
    void clearResizeTarget();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
