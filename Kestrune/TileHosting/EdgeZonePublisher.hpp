#pragma once

// The pointer zones of hosted tiles: resize edges, title areas, the visible
// rectangle of each tile and the covers of floating windows, computed from
// where the containers show the windows and handed to the pointer side when
// anything changed. Main thread.

#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <span>
#include <vector>

namespace kestrune {

class Canvas;
class WindowManager;

class EdgeZonePublisher {
public:
    using EdgeZone = ChordDragController::EdgeZone;
    using TitleZone = ChordDragController::TitleZone;

    explicit EdgeZonePublisher(WindowManager& manager) : manager_(manager) {}

    /// Recomputes every list and, when one differs from what was published
    /// last, stores them all and calls `onEdgeZonesChanged`.
    void publish();
    /// The same over the displays a pass has just read, `current` being the
    /// canvas it found current on its own display.
    void publish(std::span<const DisplayInfo> displays, const Canvas* current = nullptr);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
