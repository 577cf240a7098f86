#pragma once

// The end of a chord gesture: an edge-resize session, a strip-height drag, a
// resize handed to the application, or the chord drag itself, dropped on
// another display, beside a window of another strip, into a stack or where
// live tracking left it. Every drop undoes the drag's presentation first.
// Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/DragSessions/ChordDragState.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace kestrune {

class Canvas;
class WindowManager;

class ChordDrop {
public:
    explicit ChordDrop(WindowManager& manager) : manager_(manager) {}

    /// The window's centre must leave this much room along the main axis
    /// before a drag with drop zones takes it out of its stack.
    static constexpr double deadZone = 60;
    /// The settle after a drop waits this long.
    static constexpr double settleDelay = 0.1;

    void finish(Point point);

    std::optional<DisplayInfo> dropDisplay(const DisplayInfo& home, const Rect& drawn, Point pointer);
    /// The display send, with the edge warp held off while the window crosses.
    bool sendToDisplay(WindowNumber window, const DisplayInfo& display);
    std::optional<std::pair<LaneID, std::int64_t>> stripDropSlot(WindowNumber dragged, WindowNumber beside,
                                                                 bool after, const Canvas& canvas);
    void checkDeadZone(const Rect& drawn, const DisplayInfo& display);
    std::optional<WindowNumber> focusDroppedWindow(WindowNumber window, std::optional<std::int64_t> startSlot,
                                                   bool force, Canvas& canvas, const DisplayInfo& display);
    std::optional<WindowNumber> restoreFocusAfterDrop(WindowNumber dropped, std::optional<std::int64_t> startSlot,
                                                      std::optional<WindowNumber> prior, Canvas& canvas,
                                                      const DisplayInfo& display);
    /// Cross-strip drops need the lanes' move plan for the window to exist,
    /// make no new strip and fit.
    bool crossStripMovePossible(WindowNumber window, const LaneID& target, std::int64_t slot, const Canvas& canvas,
                                const DisplayInfo& display);

private:
    void finishLaneResize(const ChordDragState& state, Point point, bool finite);
    /// Hides cue, tint and covers and puts the dragged container back at rest.
    void undoPresentation(const ChordDragState& state);
    /// True when the drop is over (the window went to another display or strip).
    bool dropOnStrip(const ChordDragState& state, WindowNumber beside, bool after, Canvas& canvas,
                     const DisplayInfo& display);
    void plainDrop(const ChordDragState& state, Canvas& canvas, const DisplayInfo& display);

    WindowManager& manager_;
};

}  // namespace kestrune
