#pragma once

// Writes of a tile host's container translation (and a stack child's clip
// shape): at once through the Space mover, verified by its answer, or staged
// for a glide. A shrinking shape goes before the move and a growing one
// after, so no part of a neighbour shows for a frame. A failure backs the
// window off hosting. Main thread, inside the host-all pass.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <optional>
#include <string_view>

namespace kestrune {

class WindowManager;

class TileTransformWriter {
public:
    /// Moves of at most this much on both axes count as none.
    static constexpr double tolerance = 0.5;

    explicit TileTransformWriter(WindowManager& manager) : manager_(manager) {}

    /// True when written, staged or already in place; false when backed off.
    bool writeHostTransform(WindowNumber window, TileHost& host, bool glide, const DisplayInfo& display, Point target,
                            Point current);
    /// None when backed off; else whether the child has nothing to show.
    std::optional<bool> writeStackChildTransform(const StackLayout::ChildPlan& plan, WindowNumber window,
                                                 TileHost& host, bool glide, const DisplayInfo& display, Point target,
                                                 Point current);
    bool applyChildShape(const StackLayout::ChildPlan& plan, TileHost& host, WindowNumber window);
    /// One "STACKTRACE" line when the stack trace is on.
    void trace(WindowNumber window, std::string_view op, std::optional<Point> point, std::optional<Rect> rect);

private:
    /// Asks for the hold when a glide goes further than the glide limit.
    void holdLongGlide(double dx, double dy);
    /// Translates now, timed as "t.verify".
    bool translateNow(SpaceId space, Point target);

    WindowManager& manager_;
};

}  // namespace kestrune
