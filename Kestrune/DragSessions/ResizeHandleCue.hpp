#pragma once

// The chrome of a dragged or hovered edge: the handle bar along the edge and
// the gray tint that rides in the window's container, above the window. At
// most one tint exists. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <utility>

namespace kestrune {

class WindowManager;

class ResizeHandleCue {
public:
    explicit ResizeHandleCue(WindowManager& manager) : manager_(manager) {}

    /// The bar for an edge of `base` (the window, or its stack's box) on a
    /// display; `cornerRadius` the configured radius when it is a number.
    static std::optional<std::pair<Rect, double>> handleFrame(const Rect& base, bool leading, Axis axis,
                                                              const Rect& displayFrame,
                                                              std::optional<double> cornerRadius);
    static constexpr double tintAlpha = 0.14;
    static constexpr double increasedContrastTintAlpha = 0.24;

    void showResizeTint(const TileHost& host);
    void hideResizeTint();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
