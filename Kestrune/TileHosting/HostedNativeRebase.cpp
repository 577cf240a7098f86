/*
 * Changes a hosted window's native frame through accessibility and sets its container's
 * translation to match, so that the window shows where it is meant to be presented.
 * resizeHostedWindow handles a new size and picks a staged full-width resize, a change of size
 * alone, or a move with a resize; rebaseHostedWindow handles a new origin at an unchanged size.
 * The moving paths write the frame, wait for the window server to report it, then set the
 * translation, in that order. The caller's host and target are updated in place, and after a
 * resize or move target equals the recorded native frame.
 */
#include "Kestrune/TileHosting/HostedNativeRebase.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/TileHosting/TileTransformWriter.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

bool withinRebase(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

}  // namespace

// Tries the full-width resize behind a clip shape. False means that no stage applies or the shape
// could not be set, and the window's size and position are then still unwritten, so the caller can
// take another path.
bool HostedNativeRebase::stageFullWidth(ManagedWindow& window, const DisplayInfo& display, TileHost& host,
                                        const Rect& target) {
    ProcessContext& context = manager_.context();
    const auto config = currentLayoutConfiguration(manager_.settings());
    const Axis axis = display.mainAxis;
    const double gap = axis.isHorizontal() ? config.outerGapHorizontal : config.outerGapVertical;
    // The gap counts on both sides: 1440 points with a gap of 10 leave 1420. The floor of 1 keeps
    // the extent positive when the gaps exceed the display.
    const double fullExtent = std::max(1.0, axis.mainExtent(display.visibleFrame) - 2 * gap);
    const auto stage = TilePresentation::fullWidthResize(host.native, target, axis, fullExtent, display.visibleFrame,
                                                         acceptedShortfall);
    if (!stage) return false;
    SpaceMover& mover = context.spaceMover();
    // Both steps run under the one registry access, and the shape is not attempted when unpinning
    // fails.
    const bool shaped = mover.withRegistry([&](TileTransforms& registry) {
        return mover.unpinEmptyClip(host.space, registry, false) && mover.setShape(host.space, stage->clip);
    });
    if (!shaped) return false;
    host.shape = stage->clip;
    manager_.model.tileHosts.store(host);
    context.axClient().setSizeThenPosition(window.pid, window.element, stage->stagingSize, target.origin, target.size);
    host.fullWidthReveal = TileHost::FullWidthReveal{target, context.host().processInfo().uptime() + revealSeconds};
    // The caller records target's origin as native too, so presented and native coincide and the
    // container needs no offset.
    host.presented.origin = target.origin;
    return true;
}

// A window with neither plan nor stack is plain and may stay where it stands natively; the others
// take the move with resize. The changed host is left in the caller's reference and is not stored
// at the end here.
void HostedNativeRebase::resizeHostedWindow(ManagedWindow& window, const std::optional<StackLayout::ChildPlan>& plan,
                                            bool stacked, const DisplayInfo& display, TileHost& host, Rect& target,
                                            Point presentedOrigin) {
    ProcessContext& context = manager_.context();
    HostGlide& glide = context.hostGlide();
    manager_.requestScreenUpdateHold(false);
    const bool plain = !plan && !stacked;
    Point origin = host.native.origin;
    // Staging needs a container at rest with no offset and a window already due at its target
    // origin, because the stage sets presented to that origin at once.
    if (plain && presentedOrigin == target.origin && host.presented.origin == host.native.origin &&
        !glide.isInMotion(host.space) && stageFullWidth(window, display, host, target)) {
        // The size-only branch below leaves origin at the old native origin instead, so target
        // then comes back with the new size at the old place. A window at x 1000 growing to width
        // 500 on a display ending at 1440 would reach 1500, so it takes the move branch.
        origin = target.origin;
    } else if (plain && target.height() <= host.native.height() + tolerance &&
               !(target.width() > host.native.width() + tolerance &&
                 host.native.minX() + target.width() > display.visibleFrame.maxX() + tolerance)) {
        // It still fits where it stands: only the size changes.
        context.axClient().setSizeSuppressingEUI(window.pid, window.element, target.size);
    } else {
        Point presented = presentedOrigin;
        if (!plan) {
            // Without a plan the window holds the place it shows now, not the one passed in.
            // During a glide that is native plus the offset in flight: native x 100 and offset 250
            // give 350.
            presented = host.presented.origin;
            if (glide.isInMotion(host.space))
                if (const auto inFlight = glide.inFlightFrame(host.space))
                    presented = Point{host.native.minX() + inFlight->first.x, host.native.minY() + inFlight->first.y};
            host.presented.origin = presented;
        }
        // The offset in flight is read above, before the glide is forgotten.
        glide.forget(host.space);
        context.skyLight().withNestedUpdateHold([&] { resizeMove(window, stacked, host, target, presented); });
        origin = target.origin;
        TileTransformWriter(manager_).trace(window.windowID, "resize", origin, Rect(origin, target.size));
    }
    // The time is read after the writes and any wait for the move, so the full span is still
    // ahead.
    window.echoSuppressUntil = context.host().processInfo().uptime() + echoSeconds;
    host.native = Rect(origin, target.size);
    target = host.native;
    manager_.tileHosting.tileSizeChecks.insert(window.windowID);
}

void HostedNativeRebase::resizeMove(ManagedWindow& window, bool stacked, const TileHost& host, const Rect& target,
                                    Point presented) {
    ProcessContext& context = manager_.context();
    AXClient& ax = context.axClient();
    const Point delta{target.minX() - host.native.minX(), target.minY() - host.native.minY()};
    // The window server is asked where the window stood only when there is a move to wait for.
    const bool moves = std::abs(delta.x) > moveTolerance || std::abs(delta.y) > moveTolerance;
    // Read before the accessibility writes, as awaitNativeMove measures the move against it.
    const auto before = moves ? manager_.windowServerBounds(window.windowID) : std::nullopt;
    // A stacked window that shrinks must not overlap the one below while it moves.
    if (stacked && target.height() < host.native.height()) {
        ax.setSizeSuppressingEUI(window.pid, window.element, target.size);
        ax.setPositionSuppressingEUI(window.pid, window.element, target.origin);
    } else {
        // Growing or unstacked windows move first and take their new size at the target origin.
        ax.setPositionSuppressingEUI(window.pid, window.element, target.origin);
        ax.setSizeSuppressingEUI(window.pid, window.element, target.size);
    }
    // The translation must follow the wait: set earlier, it would be applied to a window still at
    // its old origin.
    awaitNativeMove(window.windowID, host, before, delta, presented);
    compensate(host, target.origin, presented);
}

// Moves a stacked or shaped window natively to target while its presented place stays put. A
// differing size ends it here, since this path writes the position only.
void HostedNativeRebase::rebaseHostedWindow(const std::optional<StackLayout::ChildPlan>& plan, ManagedWindow& window,
                                            bool stacked, TileHost& host, Rect& target, bool continuous) {
    ProcessContext& context = manager_.context();
    if (!plan && !stacked) return;
    if (!host.admitted) return;
    // A window being resized with a mouse button down is left to the user's drag.
    if (host.resizing && context.host().graphics().pressedMouseButtons() != 0) return;
    if (!withinRebase(target.width(), host.native.width(), tolerance) ||
        !withinRebase(target.height(), host.native.height(), tolerance))
        return;
    if (withinRebase(target.minX(), host.native.minX(), tolerance) &&
        withinRebase(target.minY(), host.native.minY(), tolerance))
        return;
    // A continuous scroll never moves the window: the layout adopts where it is.
    if (continuous) {
        target = host.native;
        return;
    }
    if (!stacked && !plan->shape) return;

    manager_.requestScreenUpdateHold(false);
    Point presented = host.presented.origin;
    Point origin = target.origin;
    // The move, the wait and the new translation share one update hold. rebaseMove also replaces
    // presented with the place where a running glide was halted.
    context.skyLight().withNestedUpdateHold([&] { origin = rebaseMove(window, host, target, presented); });
    TileTransformWriter trace(manager_);
    trace.trace(window.windowID, "move", target.origin, std::nullopt);
    trace.trace(window.windowID, "native-rebase", presented, Rect(origin, host.native.size));
    window.echoSuppressUntil = context.host().processInfo().uptime() + echoSeconds;
    // The origin is the one the window really took, which may differ from target, and the size
    // stays as recorded.
    host.native = Rect(origin, host.native.size);
    host.presented.origin = presented;
    target = host.native;
    manager_.model.tileHosts.store(host);
}

Point HostedNativeRebase::rebaseMove(ManagedWindow& window, const TileHost& host, const Rect& target,
                                     Point& presented) {
    ProcessContext& context = manager_.context();
    AXClient& ax = context.axClient();
    presented = host.presented.origin;
    // Halting yields the offset reached so far, so the window stays at that point rather than
    // jumping to the glide's end.
    if (const auto halted = context.hostGlide().halt(host.space))
        presented = Point{host.native.minX() + halted->x, host.native.minY() + halted->y};
    const auto before = manager_.windowServerBounds(window.windowID);
    ax.setPositionSuppressingEUI(window.pid, window.element, target.origin);
    // The application may settle elsewhere than asked. From x 100 with target 300 but a frame read
    // at 290, the wait expects a move of 190 and the translation is built from 290. An unreadable
    // frame falls back to target.
    const auto read = ax.readFrame(window.element);
    const Point origin = read ? read->origin : target.origin;
    const Point delta{origin.x - host.native.minX(), origin.y - host.native.minY()};
    awaitNativeMove(window.windowID, host, before, delta, presented);
    compensate(host, origin, presented);
    return origin;
}

void HostedNativeRebase::compensate(const TileHost& host, Point native, Point presented) {
    // The transform takes native minus presented, the opposite sign to the offset
    // settleCanvasGlides hands to translate. Native x 300 presented at 700 gives -400.
    const double x = native.x - presented.x;
    const double y = native.y - presented.y;
    // A NaN or infinite offset is never written, and the container keeps its present transform.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Not reported: the next placement writes the translation again.
    manager_.context().spaceMover().setTransform(host.space, AffineTransform::translation(x, y));
}

// Polls until the window server shows the window moved by delta from before. It returns without a
// result, so the caller compensates even after a timeout or a lost window.
void HostedNativeRebase::awaitNativeMove(WindowNumber window, const TileHost& host, const std::optional<Rect>& before,
                                         Point delta, Point presentedOrigin) {
    if (!before) return;
    if (std::abs(delta.x) <= moveTolerance && std::abs(delta.y) <= moveTolerance) return;
    // Where the window would show if the container moved before the window did.
    const Rect stale(presentedOrigin.x - delta.x, presentedOrigin.y - delta.y, host.native.width(),
                     host.native.height());
    // With delta 200 and presented x 700 the unmoved window would show at 500. If that place lies
    // outside the clip nothing wrong could be seen, and the wait is skipped.
    if (!stale.intersects(host.clip)) return;
    ProcessContext& context = manager_.context();
    ProcessInfo& info = context.host().processInfo();
    const double deadline = manager_.windowQueries().openMoveObservationWindow();
    while (true) {
        // The deadline is checked before each read, so a window that never arrives cannot hold up
        // the main thread beyond it by more than a poll.
        if (info.uptime() >= deadline) {
            char line[128];
            std::snprintf(line, sizeof line, "tileHost: native move not seen in time wid=%u dx=%.1f dy=%.1f", window,
                          delta.x, delta.y);
            context.logger().log(LogLevel::info, line);
            return;
        }
        const auto bounds = manager_.windowServerBounds(window);
        if (!bounds) return;
        // Movement is compared rather than position, and both axes must match.
        if (withinRebase(bounds->minX() - before->minX(), delta.x, moveTolerance) &&
            withinRebase(bounds->minY() - before->minY(), delta.y, moveTolerance))
            return;
        context.host().executors().sleep(pollSeconds);
    }
}

}  // namespace kestrune
