#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <string>

// Live reflow while a window is dragged or resized: the rest of its desktop
// slides into place and the strip keeps the held window under the pointer.
// Requests are throttled per desktop to one reflow each 0.025 s, with one
// trailing reflow for the requests that came meanwhile.

namespace kestrune {

namespace {

constexpr double dragReflowThrottleSeconds = 0.025;

}  // namespace

void WindowManager::requestDragReflow(const SpaceKey& key, std::optional<WindowNumber> skipping,
                                      const CanvasOnDisplay* packed) {
    if (skipping) drag.reflowSkip[key].insert(*skipping);
    if (drag.reflowThrottled.count(key)) {
        drag.reflowTrailing.insert(key);
        return;
    }
    dragReflow(key, packed);
    armReflowThrottle(key);
}

void WindowManager::armReflowThrottle(const SpaceKey& key) {
    drag.reflowThrottled.insert(key);
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().after(dragReflowThrottleSeconds, [weak, key] {
        const auto self = weak.lock();
        if (!self) return;
        self->drag.reflowThrottled.erase(key);
        if (self->drag.reflowTrailing.erase(key) == 0) return;
        self->dragReflow(key);
        self->armReflowThrottle(key);
    });
}

void WindowManager::dragReflow(const SpaceKey& key, const CanvasOnDisplay* packed) {
    if (tileHosting.tileOverviewHeld) return;
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(key)) return;
    // A drop target under the pointer: the chord drag presents the desktop itself.
    if (chordDrag_ && chordDrag_->key == key && chordDrag_->aim) return;

    std::set<WindowNumber> skip;
    if (auto found = drag.reflowSkip.find(key); found != drag.reflowSkip.end()) {
        skip = std::move(found->second);
        drag.reflowSkip.erase(found);
    }
    // A caller that has just packed the canvas found it on its display already.
    std::optional<CanvasOnDisplay> found;
    if (!packed) {
        found = canvasAndDisplay(key);
        if (!found) return;
    }
    const CanvasOnDisplay& located = packed ? *packed : *found;
    Canvas& canvas = *located.first;
    const DisplayInfo& display = located.second;

    if (!packed) pack(canvas, currentLayoutConfiguration(settings()), context_.logger());
    // The held window and the applications of the tiled windows, in one
    // walk with no list of them made; a run of one application's windows
    // adds it once.
    Canvas::WindowRef held;
    std::set<Pid> pids;
    std::optional<Pid> lastPid;
    for (const auto& window : canvas.windows) {
        if (!WindowClass::tiled(*window)) continue;
        if (!held && !skip.empty() && skip.count(window->windowID)) held = window;
        if (lastPid != window->pid) {
            pids.insert(window->pid);
            lastPid = window->pid;
        }
    }

    // The held window's frame, where the pointer has it now; a chord move or
    // a live reorder places it themselves, so then it is not read.
    std::optional<Rect> live;
    const bool chordMove = chordDrag_ && chordDrag_->key == key && chordDrag_->kind == ChordDragController::Kind::move;
    if (held && !chordMove && !drag.liveDragReorder.count(key)) {
        live = context_.axClient().readFrame(held->element);
        if (live)
            if (const auto host = model.tileHosts.find(held->windowID);
                host != model.tileHosts.end() && host->second.admitted)
                live = host->second.presented;
    }

    if (live) {
        const Axis axis = display.mainAxis;
        const double offset =
            held->canvasX - (axis.mainMin(*live) - axis.mainMin(display.visibleFrame));
        std::set<LaneID>& pinned = drag.dragPinnedLanes[key];
        if (const auto lane = canvas.laneOf.find(held->windowID); canvas.lanesEnabled && lane != canvas.laneOf.end()) {
            canvas.laneScroll[lane->second] = offset;
            pinned.insert(lane->second);
        } else {
            canvas.setScrollOffset(offset);
            pinned.insert(canvas.activeLane());
        }
    }

    suppressEnhancedUI(dragSuppressionKey(key), pids);

    // While a strip's edge is dragged the button is held: no pointer zone is
    // hovered or pressed until the release, which places the board whole and
    // publishes them. The drag's reflows only note that they are owed.
    const bool holdZones = canvas.laneHeightDragOffset.has_value() && !tileHosting.deferredEdgeZones;
    if (holdZones) tileHosting.deferredEdgeZones = false;
    // A caller that packed the board normalised it first; a held window's
    // scroll written since may change it.
    if (packed && !live) drag.normalisedBoard = key;
    hostAll(canvas, display, DisplayInfo::all(context_.displayModel()), skip, std::nullopt, true, false);
    drag.normalisedBoard.reset();
    if (holdZones) {
        if (tileHosting.deferredEdgeZones == true) drag.heightDragZonesOwed.insert(key);
        tileHosting.deferredEdgeZones.reset();
    }
    refreshPortraitPeeks(canvas, display);
    if (context_.skyLight().managedDisplayCurrentSpace(display.uuid) == key.spaceID) updateStackBackdrops(canvas, display);
    requestMinimapPublish(canvas, display, false, false);

    if (!collaborators.border) return;
    if (held && live)
        moveFocusRing(held->windowID, *live);
    else if (!held || !collaborators.border->isRingVisible(held->windowID))
        updateFocusRing();
}

}  // namespace kestrune
