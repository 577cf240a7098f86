#pragma once

// The resize handle between two windows: which state it shows and how its bar
// is drawn in the gap beside the window.

#include <optional>

namespace kestrune {

struct ResizeHandle {
    enum class State { hover, dragging, limit };

    struct Metrics {
        double lineWidth = 0;
        /// From the handle area's centre along the main axis, positive towards larger coordinates.
        double lineOffset = 0;
        double gripWidth = 0;
        /// 0 when there is no grip.
        double rim = 0;
        bool halo = false;
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };

    /// `sessionLimited` is absent while no resize session runs, true once the
    /// running one has reached a size limit.
    static State state(std::optional<bool> sessionLimited, bool edgeDrag);
    /// The bar for an edge with `innerGap` points to the next window, in a
    /// handle area `thickness` wide; `contrast` is the increased-contrast setting.
    static Metrics metrics(State state, bool leading, double innerGap, double thickness, bool contrast);
};

}  // namespace kestrune
