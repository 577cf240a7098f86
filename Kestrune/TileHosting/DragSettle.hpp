#pragma once

// The settle of a dropped hosted window: its container's translation goes to
// zero at once (the window shows where it was dropped), and the window itself
// is then moved by Accessibility, frame by frame on an ease-in-out curve, to
// its planned frame, its size written at the end when it differs. One window
// settles at a time. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileDragSettle.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

class ManagedWindow;
class WindowManager;

class DragSettle {
public:
    /// How far the goal may reach past the visible frame.
    static constexpr double goalTolerance = 0.5;
    static constexpr double sizeTolerance = 1;
    static constexpr double leastStepRate = 60;

    explicit DragSettle(WindowManager& manager) : manager_(manager) {}

    /// True when the settle has started.
    bool beginDragSettle(ManagedWindow& window, TileHost& host, const DisplayInfo& display, const Rect& goal);
    void scheduleDragSettleTick(double delay);
    void dragSettleTick();
    void cancelDragSettle();

    /// max(1, round(duration × rate)); a rate not finite or not positive counts as 60, one below 60 as 60.
    static int stepCount(double duration, double maximumFramesPerSecond);
    /// t²(3 − 2t).
    static double ease(double t) { return t * t * (3 - 2 * t); }

private:
    /// Whether the settle may go on with this tick.
    bool tickMayGoOn(const TileDragSettle& motion);
    double uptime();

    WindowManager& manager_;
};

}  // namespace kestrune
