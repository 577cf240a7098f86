#pragma once

// The edge warp moved the pointer to another display during the user's own
// title drag: the pointer jumps and one drag event tells the application to
// go on dragging its window from there. Only with
// "mouse.edge-warp.drag-carries-window" explicitly on.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

class WindowManager;

class EdgeWarpCarry {
public:
    /// A title drag older than this is not the one the pointer carries.
    static constexpr double recentDrag = 0.6;
    static constexpr double warpQuiet = 0.12;

    explicit EdgeWarpCarry(WindowManager& manager) : manager_(manager) {}

    void carry(DisplayId display, Point point);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
