#pragma once

// The windows the minimap shows as positions: the active lane's when lanes are
// on with more than one, else every tiled window. Clicks and drops count in it.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"

namespace kestrune {

inline Canvas::WindowList minimapStripList(const Canvas& canvas) {
    if (lanesLaidOut(canvas)) return canvas.windowsInLane(canvas.activeLane());
    return canvas.tiledWindows();
}

}  // namespace kestrune
