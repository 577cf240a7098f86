#pragma once

// Window drags, resizes and their settling. (The chord drag, the resize
// session and the group follow are watched and live with the manager's
// watched fields.)

#include "Kestrune/DragSessions/DragCursorCover.hpp"
#include "Kestrune/DragSessions/LiveDrag.hpp"
#include "Kestrune/DragSessions/NativeChordSource.hpp"
#include "Kestrune/DragSessions/NativePress.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

struct DragState {
    struct TitleDrag {
        WindowNumber wid = 0;
        double at = 0;
        friend bool operator==(const TitleDrag&, const TitleDrag&) = default;
    };

    /// The tint shown over a window during a resize.
    struct ResizeTint {
        WindowNumber wid = 0;
        SpaceId space = 0;
        std::shared_ptr<FloatDimPanel> panel;
        /// The panel's frame, bottom-left.
        Rect frame;
        friend bool operator==(const ResizeTint&, const ResizeTint&) = default;
    };
    std::optional<ResizeTint> resizeTint;
    /// Set while the dragged window is shown moving away from its place.
    bool chordDragAway = false;
    double chordDragLastResize = 0;
    std::optional<WorkItem> floatDragEnd;
    std::uint32_t nativeEdgeDragGeneration = 0;
    std::optional<Point> nativeChordShift;
    std::optional<double> nativeChordCross;
    std::optional<WorkItem> nativeChordPress;
    /// The window of a chord press handed to the application's own resize.
    std::optional<NativeChordSource> nativeChordSource;
    std::optional<WindowNumber> dragSettleTarget;
    std::optional<WindowNumber> dragSettleClaim;
    std::optional<WorkItem> dragSettleTick;
    std::map<SpaceKey, std::set<WindowNumber>> reflowSkip;
    std::set<SpaceKey> reflowThrottled;
    std::set<SpaceKey> reflowTrailing;
    /// Desktops whose strip-height drag moved tiles without publishing their
    /// pointer zones: the drag's end publishes them.
    std::set<SpaceKey> heightDragZonesOwed;
    /// The desktop whose board the drag reflow under way was handed just as
    /// its caller normalised and packed it; taken by the hosting pass.
    std::optional<SpaceKey> normalisedBoard;
    std::set<SpaceKey> dragRestoreLayout;
    std::map<SpaceKey, WorkItem> dragSettleWork;
    std::map<SpaceKey, std::set<LaneID>> dragPinnedLanes;
    std::optional<TitleDrag> userTitleDrag;
    /// The plain press in progress.
    std::optional<NativePress> nativePress;
    /// The live reorder of a natively dragged window, per desktop.
    std::map<SpaceKey, LiveDrag> liveDragReorder;
    /// Shown at a chord drag's start, one per listed display; never destroyed.
    std::vector<std::unique_ptr<DragCursorCover>> dragCursorCovers;
    /// When a window's native move was first put off by a navigation glide.
    std::map<WindowNumber, double> nativeMoveDeferredSince;
    /// The edge of a native (system) edge drag being tracked.
    std::optional<ChordDragController::EdgeZone> nativeEdgeDrag;
    /// The number of the last resize session started; the first is 1.
    std::uint64_t resizeSessionCount = 0;
    /// Made on the first resize session and kept: only its record of the
    /// last display refresh is read, to draw frames just after one.
    std::unique_ptr<ScrollCadenceTicker> resizeRefresh;
};

}  // namespace kestrune
