/*
 * Moves a hosted window by translating the Space that holds it, either at once through the
 * SpaceMover or as a move staged with HostGlide. Plain tiles and stack children take separate
 * paths; a stack child also has its clip shape changed along with the translation. Both paths
 * revoke the host's desktop copy where the move calls for it, and store the host in the manager's
 * model before the glide or translation is issued. A revoke, unpin, translate or shape step that
 * fails backs the window off and ends the write.
 */
#include "Kestrune/TileHosting/TileTransformWriter.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/FrameUnion.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// Inclusive on both axes; with no pending target the answer is false, so the caller goes on to
// write.
bool withinTolerance(std::optional<Point> pending, Point target) {
    return pending && std::abs(pending->x - target.x) <= TileTransformWriter::tolerance &&
           std::abs(pending->y - target.y) <= TileTransformWriter::tolerance;
}

double shapeArea(const Rect& rect) { return rect.size.width * rect.size.height; }

}  // namespace

// Takes absolute distances and tests the longer axis, not their sum: with a limit of 500, a move
// of 300 by 400 asks for no hold, while 501 by 0 does. A limit of zero or less turns the hold off.
void TileTransformWriter::holdLongGlide(double dx, double dy) {
    const std::int64_t limit = manager_.context().benchTuning().glideMax;
    if (limit > 0 && std::max(dx, dy) > static_cast<double>(limit)) manager_.requestScreenUpdateHold(true);
}

// The time is recorded whether or not the translation succeeded, so failed writes count in
// "t.verify" too.
bool TileTransformWriter::translateNow(SpaceId space, Point target) {
    ProcessContext& context = manager_.context();
    ProcessInfo& info = context.host().processInfo();
    const double start = info.uptime();
    const bool written = context.spaceMover().translate(space, target.x, target.y);
    context.phaseTimes().recordPhaseTime("t.verify", start, info.uptime());
    return written;
}

bool TileTransformWriter::writeHostTransform(WindowNumber window, TileHost& host, bool glide,
                                             const DisplayInfo& display, Point target, Point current) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    HostGlide& glides = context.hostGlide();
    // The target is an offset from the native frame, not a screen position: a native x of 100 with
    // a target x of -300 is presented at x -200.
    Rect presented = host.native;
    presented.origin = {host.native.origin.x + target.x, host.native.origin.y + target.y};
    const bool stored = manager_.updateOcclusionMute(host, presented);

    // Parked behind an empty clip and out of sight: only the logical translation follows.
    if (!frameUnionMeets(host.presented, presented, host.clip) &&
        manager_.emptyClipPinEligible(host, display, presented) &&
        mover.updatePinnedTranslation(host.space, target.x, target.y))
        return true;

    // Past this point the host is to be seen, so its empty clip has to go before any translation
    // is staged or written. A failure here leaves the translation untouched.
    const bool unpinned =
        mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); });
    if (!unpinned) {
        manager_.backOffUnconfirmedPlacement(window, "empty clip restore");
        return false;
    }

    const double dx = std::abs(target.x - current.x);
    const double dy = std::abs(target.y - current.y);
    // A glide revokes the copy however short it is; a direct write does so only when an axis moves
    // by more than the tolerance. Null leaves the copy in place.
    const char* revoke = glide ? "glide" : (dx > tolerance || dy > tolerance) ? "transform" : nullptr;
    // Read before the revoke, so that the store below still knows a copy was held.
    const bool copyHeld = host.desktopCopy || host.desktopCopyPending;
    if (revoke && !manager_.revokeHostDesktopCopy(host, revoke)) {
        manager_.backOffUnconfirmedPlacement(window, "focus desktop copy revoke");
        return false;
    }
    // Written back unless the occlusion update just did and no copy was revoked since.
    if (!stored || (revoke && copyHeld)) manager_.model.tileHosts.store(host);

    if (glide) {
        holdLongGlide(dx, dy);
        // A plain tile's staged move carries no window: that marks a stack child.
        glides.stage(host.space, StagedHostMove{current, target, host.native, display.frameFull, std::nullopt,
                                                std::nullopt, std::nullopt, 0},
                     display.screen);
    } else if (glides.forgetUnlessBoundFor(host.space, target, tolerance)) {
        // Reached only when no glide is already bound for this target; one that is keeps running
        // and brings the host there without a direct write.
        if (!translateNow(host.space, target)) {
            manager_.backOffUnconfirmedPlacement(window, "transform");
            return false;
        }
    }
    // The clip restore decides the result here, except for a host in full width reveal, which
    // keeps its clip.
    if (!host.fullWidthReveal) return manager_.restoreDisplayClip(host);
    return true;
}

// The result has three states: empty when a step failed and the window was backed off, true when
// the plan has no shape and nothing of the child shows, false when the child is placed with
// something in view. True is therefore not a sign of success as it is in writeHostTransform.
std::optional<bool> TileTransformWriter::writeStackChildTransform(const StackLayout::ChildPlan& plan,
                                                                  WindowNumber window, TileHost& host, bool glide,
                                                                  const DisplayInfo& display, Point target,
                                                                  Point current) {
    ProcessContext& context = manager_.context();
    HostGlide& glides = context.hostGlide();
    if (!manager_.revokeHostDesktopCopy(host, "stack child")) {
        manager_.backOffUnconfirmedPlacement(window, "focus desktop copy revoke");
        return std::nullopt;
    }
    manager_.restoreOcclusionNotifications(host, "stacked");
    manager_.model.tileHosts.store(host);
    const bool nothingShows = !plan.shape.has_value();

    if (glide) {
        holdLongGlide(std::abs(target.x - current.x), std::abs(target.y - current.y));
        // The stack's backdrop card frames its viewport.
        std::optional<WindowNumber> viewport;
        // A missing canvas or stack entry leaves the viewport empty, and the glide is staged all
        // the same.
        if (const auto canvas = manager_.model.canvases.find(host.key); canvas != manager_.model.canvases.end()) {
            const auto& stackOf = canvas->second->stackOf;
            if (const auto stack = stackOf.find(window); stack != stackOf.end())
                viewport = manager_.stackBackdrops().cardWindow(stack->second);
        }
        const std::optional<Rect> stagedShape = plan.shape ? plan.glideShape : std::nullopt;
        glides.stage(host.space,
                     StagedHostMove{current, target, host.native, display.frameFull, stagedShape, plan, viewport, window},
                     display.screen);
        // Recorded as soon as the glide is staged, so host.shape names the shape the glide ends
        // with, not the one on screen meanwhile.
        if (plan.shape) host.shape = plan.shape;
        trace(window, "glide", target, plan.shape);
        trace(window, "glide-drawn", target, plan.drawn);
        return nothingShows;
    }

    // A host without a shape of its own is measured by its clip.
    const Rect currentShape = host.shape.value_or(host.clip);
    // A glide already heading for this target is kept if nothing shows or its end shape is the
    // planned one. With a different shape it is dropped, and translation and shape are written
    // directly.
    if (withinTolerance(glides.pendingTarget(host.space), target)) {
        if (nothingShows) return true;
        if (host.shape == plan.shape) return false;
    }
    glides.forget(host.space);
    bool applied = false;
    // A shrinking shape is applied before the move and any other after it, so the larger clip is
    // not shown at the wrong end of the move. Going from 800 by 600 to 800 by 200 clips first; the
    // reverse translates first. The 0.5 keeps rounding noise from counting as a shrink.
    if (plan.shape && shapeArea(*plan.shape) < shapeArea(currentShape) - 0.5) {
        if (!applyChildShape(plan, host, window)) {
            manager_.model.tileHosts.store(host);
            manager_.backOffUnconfirmedPlacement(window, "shape");
            return std::nullopt;
        }
        applied = true;
    }
    if (!translateNow(host.space, target)) {
        manager_.backOffUnconfirmedPlacement(window, "transform");
        return std::nullopt;
    }
    trace(window, "transform", target, std::nullopt);
    if (!applied && !applyChildShape(plan, host, window)) {
        manager_.model.tileHosts.store(host);
        manager_.backOffUnconfirmedPlacement(window, "shape");
        return std::nullopt;
    }
    return nothingShows;
}

// The host's shape changes only once both the unpin and the new shape have succeeded, so after a
// failure the old value stands and a later call tries again. No planned shape, or an equal one,
// counts as success without touching the Space.
bool TileTransformWriter::applyChildShape(const StackLayout::ChildPlan& plan, TileHost& host, WindowNumber window) {
    if (!plan.shape || host.shape == plan.shape) return true;
    SpaceMover& mover = manager_.context().spaceMover();
    const bool set = mover.withRegistry([&](TileTransforms& registry) {
        return mover.unpinEmptyClip(host.space, registry, false) && mover.setShape(host.space, *plan.shape);
    });
    if (!set) return false;
    host.shape = plan.shape;
    trace(window, "clip", std::nullopt, plan.shape);
    return true;
}

void TileTransformWriter::trace(WindowNumber window, std::string_view op, std::optional<Point> point,
                                std::optional<Rect> rect) {
    ProcessContext& context = manager_.context();
    if (!context.stackTraceEnabled()) return;
    char buffer[256];
    // The uptime is printed in milliseconds.
    std::snprintf(buffer, sizeof buffer, "STACKTRACE t=%.3f wid=%u op=", context.host().processInfo().uptime() * 1000,
                  window);
    // The op is appended as a string, so its length is not bound by the buffer. A finished line
    // reads like "STACKTRACE t=12500.000 wid=42 op=transform p=-300.0,0.0" at an uptime of 12.5
    // seconds.
    std::string line = buffer + std::string(op);
    if (point) {
        std::snprintf(buffer, sizeof buffer, " p=%.1f,%.1f", point->x, point->y);
        line += buffer;
    }
    if (rect) {
        std::snprintf(buffer, sizeof buffer, " r=%.1f,%.1f,%.1f,%.1f", rect->minX(), rect->minY(), rect->width(),
                      rect->height());
        line += buffer;
    }
    context.logger().log(LogLevel::info, line);
}

}  // namespace kestrune
