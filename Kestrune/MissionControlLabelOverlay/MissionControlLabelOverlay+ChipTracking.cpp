/*
 * Keeps placed chips in step with Mission Control through two sources on the main queue, a
 * repeating tick and an event tap, which are started and stopped together. The tick first decides
 * whether Mission Control is still open, then reads the tiles again and either removes, replaces
 * or moves the chips. The tap handler tracks a press from mouse-down to mouse-up, and on a
 * dismissal it removes the chips, ends tracking and starts a delayed check that may bring them
 * back. Callbacks test a weak reference to alive_ before they touch the overlay, since they can
 * fire after it is gone.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXTree/AXTree.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cmath>

// Following the thumbnails while Mission Control stays open: a 0.1 s tick
// that moves drifted chips and rebuilds them when the names change, and a
// listen-only tap that sees thumbnail drags (the chips hide while one lasts)
// and the dismissals (Escape, the Dock's overview gesture).

namespace kestrune {

namespace {

constexpr std::uint32_t dockGestureType = 30;
constexpr std::uint32_t gestureMotionField = 123;
constexpr std::int64_t overviewGestureMotion = 2;
constexpr std::uint16_t chipDismissEscapeKey = 53;

bool chipFrameDrifted(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(a.origin.x - b.origin.x) > tolerance || std::abs(a.origin.y - b.origin.y) > tolerance ||
           std::abs(a.size.width - b.size.width) > tolerance || std::abs(a.size.height - b.size.height) > tolerance;
}

}  // namespace

void MissionControlLabelOverlay::startTracking() {
    // Stopping first means a repeated start leaves one timer and one tap, with the drag flags
    // cleared.
    stopTracking();
    std::weak_ptr<bool> alive = alive_;
    trackTimer = context_.host().mainQueue().repeating(trackSeconds, [this, alive] {
        if (!alive.expired()) trackTick();
    });
    installDismissTap();
}

void MissionControlLabelOverlay::stopTracking() {
    trackTimer.cancel();
    trackTimer = WorkItem();
    removeDismissTap();
    pointerDragActive = false;
    pointerDownInStrip = false;
}

void MissionControlLabelOverlay::trackTick() {
    if (!missionControlOpen) {
        stopTracking();
        return;
    }
    const auto shield = shieldOnScreen(context_);
    // No value means the window list could not be read, which is not proof of a close, so this
    // tick is skipped and the next one asks again. Only a definite false, or a missing
    // accessibility element, goes on to report the close.
    if (!shield) return;
    const auto root = *shield ? missionControlDisplayElement(context_) : std::nullopt;
    if (!root) {
        missionControlClosed();
        return;
    }
    trackChips(*root);
}

void MissionControlLabelOverlay::trackChips(const AXElement& root) {
    if (!missionControlOpen) return;
    const auto layouts = readLayouts(root);
    // An empty reading keeps the previous strips, so a press can still be matched against the last
    // known tile positions.
    if (auto strips = stripFrames(layouts); !strips.empty()) tileStripFrames = std::move(strips);
    std::vector<std::uint64_t> order;
    for (const auto& layout : layouts) order.insert(order.end(), layout.spaceIDs.begin(), layout.spaceIDs.end());
    // While the suppressor holds the chips back, the tick ends here with none on screen.
    // removeChips() also empties placedChipNames, so the first tick after the hold finds the names
    // different and places the chips anew.
    if (suppressor.advance(context_.host().processInfo().uptime(), pointerDragActive, order)) {
        removeChips();
        return;
    }
    const auto wanted = chips(layouts);
    bool sameNames = wanted.size() == placedChipNames.size();
    // Names are compared by position, so a reorder counts as a change: placed "A", "B" against
    // wanted "B", "A" places all chips again. Equal lists go on to the cheaper frame check below.
    for (std::size_t i = 0; sameNames && i < wanted.size(); ++i) sameNames = wanted[i].name == placedChipNames[i];
    if (!sameNames) {
        placeChips(layouts);
        return;
    }
    Panels& panels = context_.host().panels();
    const double height = primaryScreenHeight(context_.host().workspace());
    for (std::size_t i = 0; i < wanted.size() && i < chipPanels.size(); ++i) {
        const Rect& rect = wanted[i].rect;
        // Tile frames count y down from the top of the primary screen, panels count it up from the
        // bottom. With a height of 1000, a tile at y 40 that is 100 high goes to 1000 - 40 - 100 =
        // 860.
        const Rect target{rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width, rect.size.height};
        // The panel's real frame is compared, not the last one requested, and differences within
        // the tolerance cause no move.
        if (chipFrameDrifted(panels.frame(chipPanels[i]->id()), target, driftTolerance))
            chipPanels[i]->place(target, false);
    }
}

void MissionControlLabelOverlay::installDismissTap() {
    removeDismissTap();
    Graphics& graphics = context_.host().graphics();
    std::uint64_t mask = eventMaskBit(cgEventType::leftMouseDown) | eventMaskBit(cgEventType::leftMouseUp) |
                         eventMaskBit(cgEventType::leftMouseDragged) | eventMaskBit(dockGestureType);
    // Without listen-event access a key-down mask would keep the tap from being made.
    if (graphics.preflightListenEventAccess()) mask |= eventMaskBit(cgEventType::keyDown);
    std::weak_ptr<bool> alive = alive_;
    const auto tap = graphics.createTap(
        EventTapLocation::session, EventTapPlacement::tailAppend, EventTapOptions::listenOnly, mask,
        [this, alive](std::uint32_t type, const Event& event) -> std::optional<Event> {
            if (!alive.expired()) handleDismissTapEvent(type, event);
            return event;
        },
        context_.host().mainQueue());
    if (!tap) {
        context_.logger().log(LogLevel::warn, "MCLabelOverlay: dismiss tap failed to create");
        return;
    }
    graphics.enableTap(*tap, true);
    eventTap = tap;
    context_.logger().log(LogLevel::info, "MCLabelOverlay: dismiss tap installed");
}

void MissionControlLabelOverlay::removeDismissTap() {
    // The member is emptied before the tap is released, so a second call finds nothing to release.
    const auto tap = std::exchange(eventTap, std::nullopt);
    if (!tap) return;
    Graphics& graphics = context_.host().graphics();
    graphics.enableTap(*tap, false);
    graphics.releaseTap(*tap);
}

void MissionControlLabelOverlay::handleDismissTapEvent(std::uint32_t type, const Event& event) {
    // The system has switched the tap off, so it is enabled again. A mouse-up may have been missed
    // meanwhile; without the reset a drag could seem to last forever and keep the chips hidden.
    if (type == cgEventType::tapDisabledByTimeout || type == cgEventType::tapDisabledByUserInput) {
        if (eventTap) context_.host().graphics().enableTap(*eventTap, true);
        pointerDragActive = false;
        pointerDownInStrip = false;
        return;
    }
    if (!missionControlOpen) return;
    if (type == cgEventType::leftMouseDown || type == cgEventType::leftMouseUp ||
        type == cgEventType::leftMouseDragged)
        trackPointer(type, event.location);
    // Pointer events are handled above this check because a drag removes the chips, and its
    // mouse-up must still be seen to end it. A dismissal matters only while there are chips to
    // remove.
    if (chipPanels.empty()) return;
    const bool escape = type == cgEventType::keyDown && event.keyCode == chipDismissEscapeKey;
    const bool overviewGesture =
        type == dockGestureType && event.integerField(gestureMotionField) == overviewGestureMotion;
    if (!escape && !overviewGesture) return;
    removeChips();
    stopTracking();
    // An earlier re-show still waiting runs its own course.
    reshow_ = reshowAfterDismiss(generation);
    reshow_.start(context_.host().mainQueue());
}

// Escape or the gesture does not prove that Mission Control closed. After the wait the tiles are
// read again: if some are still there, the chips and tracking come back, otherwise the close is
// reported. `owned` is the generation at the time of the dismissal, so a check left over from an
// earlier generation does nothing.
Task<> MissionControlLabelOverlay::reshowAfterDismiss(int owned) {
    std::weak_ptr<bool> alive = alive_;
    co_await task::sleep(reshowSeconds);
    // The weak reference must be tested first, because the other two conditions read members of an
    // overlay that may have gone during the sleep.
    if (alive.expired() || generation != owned || !missionControlOpen) co_return;
    const auto root = missionControlDisplayElement(context_);
    const auto layouts = root ? readLayouts(*root) : std::vector<DisplayLayout>{};
    for (const auto& layout : layouts)
        if (!layout.tileFrames.empty()) {
            placeChips(layouts);
            startTracking();
            co_return;
        }
    missionControlClosed();
}

void MissionControlLabelOverlay::trackPointer(std::uint32_t type, Point location) {
    if (type == cgEventType::leftMouseDown) {
        pointerDownInStrip = false;
        // Event locations and tile frames both count from the top left, so they are compared
        // without a flip.
        for (const auto& strip : tileStripFrames)
            if (strip.contains(location)) pointerDownInStrip = true;
        pointerDownLocation = location;
        pointerDragActive = false;
    } else if (type == cgEventType::leftMouseUp) {
        pointerDragActive = false;
        pointerDownInStrip = false;
    } else if (type == cgEventType::leftMouseDragged) {
        // A press that began outside the strips never becomes a thumbnail drag, and one already
        // recognised is not noted twice.
        if (!pointerDownInStrip || pointerDragActive) return;
        // The straight-line distance from the press counts: 3 across and 4 down is 5. A distance
        // equal to dragDistance is still a click.
        if (std::hypot(location.x - pointerDownLocation.x, location.y - pointerDownLocation.y) <= dragDistance) return;
        pointerDragActive = true;
        suppressor.noteDrag(context_.host().processInfo().uptime());
        removeChips();
    }
}

}  // namespace kestrune
