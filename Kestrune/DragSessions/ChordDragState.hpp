#pragma once

// The running chord drag: what is dragged, where it started, what the strip
// looked like and what the drag has changed so far. Main thread only; the
// manager keeps it and every change goes through its setter.

#include "Kestrune/DragSessions/ChordMoveArrangement.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"
#include "KestruneRules/Strip/ChordDropZone.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

struct ChordDragState {
    /// A drag of a strip's height.
    struct LaneResize {
        LaneID lane;
        /// Top of the strip's band at the start.
        double bandTop = 0;
        /// The area all strips share, which the fractions refer to.
        Rect tileBand;
        double startingFraction = 1;
        std::optional<double> savedHeight;
        /// The height has been changed; only then does a cancel put it back.
        bool engaged = false;
        friend bool operator==(const LaneResize&, const LaneResize&) = default;
    };

    /// For a strip-edge resize, the window whose strip edge was grabbed.
    WindowNumber wid = 0;
    /// The desktop the drag started on; every step works on its canvas.
    SpaceKey key;
    ChordDragController::Kind kind = ChordDragController::Kind::move;
    Point start;
    Rect startPresented;
    /// Along the strip's main axis.
    double startExtent = 0;
    /// A resize moves the leading (left, or top) edge: the extent shrinks
    /// with the main-axis travel instead of growing with it.
    bool leading = false;
    /// The drag began on an edge zone rather than on the window body.
    bool edgeResize = false;
    /// Only for an edge resize of a strip's height.
    std::optional<LaneResize> laneResize;
    /// The window's index among the tiled windows; none for edge drags.
    std::optional<std::int64_t> startSlot;
    /// The window focused when the button went down, for a drag from a title press.
    std::optional<WindowNumber> prior;
    bool reorderEngaged = false;
    bool lifted = false;
    /// Set once, never cleared while the drag lasts.
    bool unstacked = false;
    /// Drop zones are active; only then does leaving the dead zone unstack.
    bool zones = false;
    /// The window's centre has left the dead zone; set once.
    bool deadZoneCrossed = false;
    std::optional<ChordDropZone::Outcome> aim;
    std::optional<ChordMoveArrangement> arrangement;
    /// An edge drag's layout snapshot, handed back when its edit ends.
    std::vector<LayoutRecovery::Canvas> recoveryBefore;
    friend bool operator==(const ChordDragState&, const ChordDragState&) = default;
};

}  // namespace kestrune
