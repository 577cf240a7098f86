#pragma once

// Each strip's tiled windows in canvas order, sorted out in one pass over the
// canvas: a walk of every window for each strip costs strips × windows.

#include "Kestrune/Canvas/Canvas.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <map>

namespace kestrune {

/// The tiled windows with a `laneOf` entry, by that lane, each list in canvas order.
std::map<LaneID, Canvas::WindowList> tiledWindowsByLane(const Canvas& canvas);
/// The same of the arranged windows: each strip's `laneMembers`.
std::map<LaneID, Canvas::WindowList> arrangedWindowsByLane(const Canvas& canvas);

}  // namespace kestrune
