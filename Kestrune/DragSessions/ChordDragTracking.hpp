#pragma once

// A body or title-bar chord drag from its start to its last pointer move:
// the lift of the window's container, the container carried under the
// pointer by Space transforms (the window itself stays where it is until the
// drop), the cue over another display, the aim and the live slot; and the
// paced resize of a hosted window or a strip's height. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/ChordDragHit.hpp"
#include "Kestrune/DragSessions/ChordDragState.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Strip/ChordDropZone.hpp"

#include <optional>
#include <utility>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class ChordDragTracking {
public:
    explicit ChordDragTracking(WindowManager& manager) : manager_(manager) {}

    /// The window's centre must travel more than this along the main axis
    /// before the strip reorders under a drag.
    static constexpr double reorderThreshold = 60;
    /// A strip-height drag waits for this much vertical travel.
    static constexpr double laneResizeThreshold = 4;
    /// The shortest time between two resize steps of a body resize.
    static constexpr double resizeInterval = 1.0 / 60;
    /// The container's and the cue's alpha while it is held over another display.
    static constexpr double awayAlpha = 0.6;

    void startChordDrag(ChordDragController::Kind kind, const ChordDragHit& hit, Point point);
    ChordMoveArrangement captureMoveArrangement(WindowNumber window, const Canvas& canvas);
    void updateChordDragTarget(Point point);
    void laneResizeUpdate(const ChordDragState& state, bool final, Point point);
    void liveSlot(const ChordDragState& state, const Rect& drawn, const std::optional<ChordDropZone::Hit>& hit,
                  Canvas& canvas, const DisplayInfo& display);
    std::pair<WindowNumber, bool> groupAwareStripTarget(WindowNumber target, bool after, WindowNumber dragged,
                                                        const Canvas& canvas, Axis axis, double coordinate);
    bool presentHost(const TileHost& host, const Rect& frame);
    void presentDragOverDisplay(const TileHost& host, const std::optional<DisplayInfo>& other, const Rect& drawn);
    bool presentationAllowed();

private:
    /// Every check a strip-height drag must pass at each move.
    bool laneResizeHolds(const ChordDragState& state);
    void postNativeChordDrag(Point point);
    void bodyResize(const ChordDragState& state, const DisplayInfo& display, Point point);
    void bodyMove(const ChordDragState& state, ManagedWindow& window, Canvas& canvas, const DisplayInfo& display,
                  Point point);
    /// Lifts the container: level 1, unclipped over every display, the group following.
    void lift(const ChordDragState& state, ManagedWindow& window, Canvas& canvas, const TileHost& host);
    void showMoveToCue(const TileHost& host, const DisplayInfo& other, const Rect& drawn);
    void setContainerAlpha(SpaceId space, float alpha);
    void hideCueAndTint();

    WindowManager& manager_;
};

}  // namespace kestrune
