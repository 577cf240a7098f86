/*
 * Brings the native position of hosted windows that are wholly out of sight back into the visible
 * frame, as near their planned place as fits, and adjusts the container so that they are still
 * presented where they were. Repairs wait for a delay past the navigation glide and then for quiet
 * input, trying again while the user is busy. A run plans the lanes, moves the windows under one
 * update hold, publishes the edge zones once and then pins the moved windows. A single window can
 * also be moved on its own, with its own publishing.
 */
#include "Kestrune/TileHosting/Prehome.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/HostedNativeWrite.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kestrune {

namespace {

/// kCGAnyInputEventType: the last input event of any kind.
constexpr std::uint32_t prehomeAnyInputEvent = 0xFFFFFFFF;

}  // namespace

bool Prehome::switchedOn() {
    // A switch that has not been set counts as on.
    return manager_.context().benchSwitches().value(BenchSwitch::prehome).value_or(true);
}

// Clamps the planned origin on each axis so that the window fits the visible frame. With x from 0
// to 1000 and a width of 300, a planned 1400 becomes 700 and a planned -500 becomes 0. For a
// window wider than the frame the far edge wins: a width of 1001 gives -1.
Point Prehome::target(const Rect& visible, const Rect& planned, Size size) {
    return {std::min(visible.maxX() - size.width, std::max(visible.minX(), planned.minX())),
            std::min(visible.maxY() - size.height, std::max(visible.minY(), planned.minY()))};
}

void Prehome::scheduleHomeRepair(const SpaceKey& key) {
    if (!switchedOn()) return;
    ProcessContext& context = manager_.context();
    auto& pending = manager_.tileHosting.homeRepairWork;
    MainQueue& queue = context.host().mainQueue();
    const double delay =
        static_cast<double>(navigationGlideMilliseconds(context.benchTuning(), manager_.settings())) / 1000 +
        afterGlideSeconds;
    // A later pass replaces the pending run, so the repair waits until passes have stopped for the
    // whole delay: with a delay of 0.5 s, passes at 10.0 and 10.2 lead to one run at 10.7.
    if (const auto found = pending.find(key); found != pending.end()) {
        // Passes within one instant leave the run where it is due already.
        if (!found->second.isCancelled() && found->second.deadline() == queue.now() + delay) return;
        found->second.cancel();
    }
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    pending[key] = queue.after(delay, [weak, key] {
        if (const auto strong = weak.lock()) strong->runHomeRepair(key);
    });
}

void Prehome::runHomeRepair(const SpaceKey& key) {
    manager_.tileHosting.homeRepairWork.erase(key);
    Graphics& graphics = manager_.context().host().graphics();
    const double quiet = graphics.secondsSinceLastEvent(EventSourceState::combinedSessionState, prehomeAnyInputEvent);
    // Both tests are needed: a button held without moving sends no events, so the input can look
    // idle in the middle of a drag.
    if (quiet > idleSeconds && graphics.pressedMouseButtons() == 0) {
        // Asked again, since the switch may have been turned off while the run was pending.
        if (switchedOn()) prehome(key);
        return;
    }
    // Busy: again after the same delay, for as long as it takes.
    scheduleHomeRepair(key);
}

void Prehome::prehome(const SpaceKey& key) {
    ProcessContext& context = manager_.context();
    const TileHostingState& state = manager_.tileHosting;
    if (!manager_.isSessionActive() || state.tileOverviewHeld) return;
    if (state.tabDrag && state.tabDrag->keys.contains(key)) return;
    if (manager_.zoomShowsDesktop(key)) return;
    if (manager_.tileSpaceSwitches().contains(key.displayUUID)) return;
    const auto placed = manager_.canvasAndDisplay(key);
    if (!placed || !placed->first) return;
    const std::shared_ptr<Canvas>& canvas = placed->first;
    const DisplayInfo& display = placed->second;
    // Only the desktop its display shows now is handled; an unknown current desktop ends the run
    // too.
    const auto current = context.skyLight().managedDisplayCurrentSpace(key.displayUUID);
    if (!current || *current != key.spaceID) return;

    const auto planned = layoutAllLanes(*canvas, display, currentLayoutConfiguration(manager_.settings()));
    const double started = context.host().processInfo().uptime();
    std::vector<WindowNumber> rehomed;
    int skipped = 0;
    context.skyLight().withNestedUpdateHold([&] {
        for (const auto& window : canvas->tiledWindows()) {
            const auto frame = planned.find(window->windowID);
            if (frame == planned.end()) continue;
            switch (moveHome(*window, key, display.visibleFrame, frame->second)) {
                case Outcome::rehomed:
                case Outcome::rehomedAfterCorrection: rehomed.push_back(window->windowID); break;
                case Outcome::skipped: skipped += 1; break;
                case Outcome::notApplicable: break;
            }
        }
        // Rehoming leaves every window where it is presented, so the zones
        // are published once for the run, still inside its hold.
        if (!rehomed.empty()) manager_.publishEdgeZones();
    });
    // Moving a window home first unpins its container's empty clip, so the pin is applied again
    // here. The host is looked up anew because the move stored a changed record.
    if (!rehomed.empty()) {
        const auto space = context.skyLight().managedDisplayCurrentSpace(key.displayUUID);
        for (const WindowNumber window : rehomed)
            if (const auto host = manager_.model.tileHosts.host(window))
                manager_.pinEmptyClipTransform(*host, *canvas, display, space.value_or(0));
    }
    if ((!rehomed.empty() || skipped > 0) && context.logger().devLogEnabled()) {
        const double ms = (context.host().processInfo().uptime() - started) * 1000;
        char line[96];
        std::snprintf(line, sizeof line, "PREHOME rehomed=%d skipped=%d ms=%.1f", static_cast<int>(rehomed.size()),
                      skipped, ms);
        context.logger().log(LogLevel::info, line);
    }
}

Prehome::Outcome Prehome::prehomeWindow(ManagedWindow& window, const SpaceKey& key, const Rect& visible,
                                        const Rect& planned) {
    const Outcome outcome = moveHome(window, key, visible, planned);
    // The run over a whole desktop calls moveHome directly and publishes once at its end; a lone
    // window has no such run, so it publishes here, and only if it moved.
    if (outcome == Outcome::rehomed || outcome == Outcome::rehomedAfterCorrection) manager_.publishEdgeZones();
    return outcome;
}

Prehome::Outcome Prehome::moveHome(ManagedWindow& window, const SpaceKey& key, const Rect& visible,
                                   const Rect& planned) {
    ProcessContext& context = manager_.context();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    SpaceMover& mover = context.spaceMover();
    AXClient& ax = context.axClient();
    const auto found = hosts.host(window.windowID);
    if (!found) return Outcome::notApplicable;
    // A working copy: the registry sees the new rectangles only through the store near the end.
    TileHost host = *found;
    const bool buttonDown = context.host().graphics().pressedMouseButtons() != 0;
    // The resizing mark counts only while a button is down, so a mark still set after the release
    // does not keep the window from going home.
    if (!host.admitted || host.exclusive || host.hidden || (host.resizing && buttonDown) ||
        host.retainedForSpaceSwitch || !(host.key == key) || !(host.element == window.element))
        return Outcome::notApplicable;

    // Only a window wholly out of sight, no larger than the visible frame.
    const Rect presented = host.presented;
    if (presented.width() - visible.width() > sizeTolerance || presented.height() - visible.height() > sizeTolerance ||
        presented.intersects(host.clip))
        return Outcome::notApplicable;
    const Point t = target(visible, planned, presented.size);
    const Point d{t.x - host.native.minX(), t.y - host.native.minY()};
    if (std::abs(d.x) <= moveThreshold && std::abs(d.y) <= moveThreshold) return Outcome::notApplicable;

    // The window moves by d inside a container moving by −d: if either way
    // could bring it on screen, leave it.
    const Rect ahead = presented.offsetBy(d.x, d.y);
    const Rect behind = presented.offsetBy(-d.x, -d.y);
    // Ahead is where the window would show if its position changed first, behind where it would
    // show if the container did. With a clip from 0 to 1000 and a window 300 wide at 1200 going to
    // 700, d is -500: ahead is 700 and visible, behind is 1700 and out of sight, so the container
    // goes first.
    if (ahead.intersects(host.clip) && behind.intersects(host.clip)) return Outcome::skipped;

    const AffineTransform transform = AffineTransform::translation(t.x - presented.minX(), t.y - presented.minY());
    // Done before anything moves, so a refusal leaves position and transform as they were.
    if (!mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, true); }))
        return Outcome::skipped;
    context.hostGlide().forget(host.space);
    const bool transformFirst = ahead.intersects(host.clip);
    if (transformFirst) mover.setTransform(host.space, transform);
    ax.setPositionSuppressingEUI(window.pid, window.element, t);
    window.echoSuppressUntil = context.host().processInfo().uptime() + HostedNativeWrite::echoSeconds;
    if (!transformFirst) mover.setTransform(host.space, transform);

    // The application may settle somewhere other than where it was asked to, so the real frame is
    // read back and the rest relies on that.
    const auto read = ax.readFrame(window.element);
    if (!read) return Outcome::skipped;
    Outcome outcome = Outcome::rehomed;
    if (std::abs(read->minX() - t.x) > moveThreshold || std::abs(read->minY() - t.y) > moveThreshold) {
        // The offset is worked out from the frame actually read: for a window presented at 1200
        // that landed at 690 instead of 700, it is 510.
        if (!mover.translate(host.space, presented.minX() - read->minX(), presented.minY() - read->minY())) {
            manager_.backOffUnconfirmedPlacement(window.windowID, "prehome transform");
            return Outcome::skipped;
        }
        outcome = Outcome::rehomedAfterCorrection;
    }
    host.native = *read;
    // The window is still presented at the same origin; only its size follows what was read.
    host.presented = Rect(presented.origin, read->size);
    hosts.store(host);
    window.lastManagedRect = *read;
    window.stackResizeInset.reset();
    manager_.updateHostDimPanel(window.windowID);
    return outcome;
}

}  // namespace kestrune
