#pragma once

// Each strip's tiled windows in canvas order, sorted out in one pass over the
// canvas: a walk of every window for each strip costs strips × windows.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <iterator>
#include <map>

namespace kestrune {

/// The tiled windows with a `laneOf` entry, by that lane, each list in canvas order.
std::map<LaneID, Canvas::WindowList> tiledWindowsByLane(const Canvas& canvas);
/// The same of the arranged windows: each strip's `laneMembers`.
std::map<LaneID, Canvas::WindowList> arrangedWindowsByLane(const Canvas& canvas);

/// Walks the tiled windows with a `laneOf` entry in canvas order, calling
/// `enter(lane)` whenever a window's strip differs from the one before it and
/// then `visit(window)`: a strip's windows mostly stand together, so a caller
/// looks its state for the strip up once a run, not once a window.
template <class Enter, class Visit>
void forEachTiledWindowByLaneRun(const Canvas& canvas, Enter&& enter, Visit&& visit) {
    const LaneID* lastLane = nullptr;
    // The windows most often follow their numbers: the entry after the last
    // one found is tried before a look-up.
    auto next = canvas.laneOf.end();
    for (const auto& window : canvas.windows) {
        if (!WindowClass::tiled(*window)) continue;
        const auto found = next != canvas.laneOf.end() && next->first == window->windowID
                               ? next
                               : canvas.laneOf.find(window->windowID);
        if (found == canvas.laneOf.end()) continue;
        next = std::next(found);
        if (!lastLane || !(*lastLane == found->second)) {
            lastLane = &found->second;
            enter(found->second);
        }
        visit(window);
    }
}

}  // namespace kestrune
