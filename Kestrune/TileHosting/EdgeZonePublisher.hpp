#pragma once

// The pointer zones of hosted tiles: resize edges, title areas, the visible
// rectangle of each tile and the covers of floating windows, computed from
// where the containers show the windows and handed to the pointer side when
// anything changed. Main thread.

#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <vector>

namespace kestrune {

class WindowManager;

class EdgeZonePublisher {
public:
    using EdgeZone = ChordDragController::EdgeZone;
    using TitleZone = ChordDragController::TitleZone;

    explicit EdgeZonePublisher(WindowManager& manager) : manager_(manager) {}

    /// Recomputes every list and, when one differs from what was published
    /// last, stores them all and calls `onEdgeZonesChanged`.
    void publish();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
