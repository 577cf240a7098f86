/*
 * Watches pointer moves and carries the pointer to the next display of the ring when it is pushed
 * against an edge. A move that may not warp just becomes the new baseline; at an edge, a firm
 * outward step goes to arm, which warps at once or starts a timer, and a drag may also warp by
 * steady pressure. When the timer fires, firePending checks everything again against a new
 * snapshot and the present pointer position. The pending warp, baseline and cooldown are used here
 * without a lock, so moves and timer must run on the same run loop.
 */
#include "Kestrune/Pointer/EdgeWarpEngine.hpp"

#include "Kestrune/Pointer/WarpGate.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Threads/RunLoop.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

double edgeWarpMain(Axis axis, Point p) { return axis.isHorizontal() ? p.x : p.y; }
double edgeWarpCross(Axis axis, Point p) { return axis.isHorizontal() ? p.y : p.x; }

/// Log coordinates: the integer part, truncated toward zero.
std::string edgeWarpInt(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

// Where frames overlap the first display wins. The result points into the list, so the caller's
// snapshot has to outlive it.
const EWDisplay* edgeWarpHit(const std::vector<EWDisplay>& displays, Point location) {
    for (const EWDisplay& d : displays)
        if (d.frameFull.contains(location)) return &d;
    return nullptr;
}

}  // namespace

EdgeWarpEngine::EdgeWarpEngine(Graphics& graphics, MainQueue& mainQueue, Logger& logger, ProcessInfo& processInfo,
                               WarpGate& warpGate)
    : TapEngine(Setup{graphics,
                      mainQueue,
                      logger,
                      {"edge-warp: tapCreate returned nil — feature unavailable",
                       "edge-warp: tap ENABLED (Accessibility sufficient)",
                       "edge-warp: tap created but NOT enabled — grant Accessibility/Input Monitoring",
                       "edge-warp: tap was disabled by system — re-enabled"},
                      EventTapOptions::listenOnly,
                      eventMaskBit(cgEventType::mouseMoved) | eventMaskBit(cgEventType::leftMouseDragged)}),
      gate(warpGate),
      processInfo_(processInfo) {}

// The pointer keeps its relative place along the edge and lands edgeInset inside the side it comes
// in by. Leaving a frame from y = 0 to 1080 at y = 540 gives frac 0.5 and, on a target from y =
// 200 to 1640, y = 920. A source without extent lands in the middle.
Point EdgeWarpEngine::landing(const Rect& from, const Rect& target, Side side, Axis axis, double cross) {
    const double extent = axis.crossExtent(from);
    const double frac = extent > 0 ? std::clamp((cross - axis.crossMin(from)) / extent, 0.0, 1.0) : 0.5;
    const double main = side == Side::max ? axis.mainMin(target) + edgeInset : axis.mainMax(target) - edgeInset;
    double across = axis.crossMin(target) + frac * axis.crossExtent(target);
    across = std::max(across, axis.crossMin(target) + 2);
    across = std::min(across, axis.crossMax(target) - 2);
    return axis.isHorizontal() ? Point{main, across} : Point{across, main};
}

bool EdgeWarpEngine::touchesAt(const std::vector<EWDisplay>& displays, DisplayId from, const Rect& frame, Side side,
                               Axis axis, double cross) {
    const double edge = side == Side::max ? axis.mainMax(frame) : axis.mainMin(frame);
    for (const EWDisplay& d : displays) {
        if (d.id == from) continue;
        // The neighbour's opposite edge has to meet this one, and its cross range has to cover the
        // pointer. Beside a frame ending at x = 1920, a display starting at 1920 and spanning y 0
        // to 1080 touches at y = 1079 but not at y = 1080, so a warp can still happen there.
        const double facing = side == Side::max ? axis.mainMin(d.frameFull) : axis.mainMax(d.frameFull);
        if (std::abs(facing - edge) <= adjacencySlack && axis.crossMin(d.frameFull) <= cross &&
            cross < axis.crossMax(d.frameFull))
            return true;
    }
    return false;
}

void EdgeWarpEngine::willRun(const std::shared_ptr<TapEngine>& self, RunLoop& loop) {
    self_ = self;
    tapRunLoop_ = &loop;
}

bool EdgeWarpEngine::enabledAtCreation() {
    return snapshot.with([](const EWSnapshot& s) { return s.enabled; });
}

bool EdgeWarpEngine::handles(std::uint32_t type) const {
    return type == cgEventType::mouseMoved || type == cgEventType::leftMouseDragged;
}

bool EdgeWarpEngine::handle(const Event& event) {
    handleMove(event, event.type == cgEventType::leftMouseDragged);
    // Listen-only: the event always passes.
    return false;
}

void EdgeWarpEngine::reenableTap() {
    if (!snapshot.with([](const EWSnapshot& s) { return s.enabled; })) return;
    reenableMainTap();
}

void EdgeWarpEngine::rebaseline(Point location, DisplayId hit) {
    cancelPending();
    pinDir_ = 0;
    recordPrev(location, hit);
}

void EdgeWarpEngine::recordPrev(Point location, DisplayId hit) {
    prev_ = location;
    prevDisplayID_ = hit;
    havePrev_ = true;
}

void EdgeWarpEngine::handleMove(const Event& event, bool isDrag) {
    const Point location = event.location;
    // Outside input: a location that is not a number never warps nor becomes a baseline.
    if (!std::isfinite(location.x) || !std::isfinite(location.y)) return;
    const EWSnapshot s = snapshot.get();
    const EWDisplay* hit = edgeWarpHit(s.displays, location);
    const DisplayId hitID = hit ? hit->id : 0;
    const double now = processInfo_.uptime();

    // These cases forget what was under way. The test for hit must stay ahead of the next
    // condition, which dereferences it.
    if (now < cooldownUntil_ || !s.enabled || s.ring.size() < 2 || (isDrag && !s.dragEnabled) || !havePrev_ || !hit) {
        rebaseline(location, hitID);
        return;
    }
    // Edge scroll's claim counts for plain moves and not for drags, since EdgeScrollController
    // does not scroll while a button is held. A change of display also starts afresh, because a
    // step measured across two displays says nothing about a push.
    if ((!isDrag && edgeScrollClaims(s, *hit)) || gate.isBlocked(hit->id) || hit->id != prevDisplayID_) {
        rebaseline(location, hitID);
        return;
    }
    const Axis axis = s.axis;
    const double coord = edgeWarpMain(axis, location);
    // On a display from 0 to 1920, a move from x = 1900 to 1919 gives a step of 19 and atMax, as
    // 1919 >= 1920 - 1. Toward the low edge the step is negative, hence the mirrored test against
    // -armStep below.
    const double step = coord - edgeWarpMain(axis, prev_);
    const bool atMax = coord >= axis.mainMax(hit->frameFull) - 1;
    const bool atMin = coord <= axis.mainMin(hit->frameFull) + 1;
    if (s.debug && (atMax || atMin))
        postLog(LogLevel::info, std::string("edge-warp dbg: ") + (isDrag ? "drag" : "move") + " d=" +
                                    std::to_string(hit->id) + " main=" + edgeWarpInt(coord) +
                                    " step=" + edgeWarpInt(step) + " atMax=" + (atMax ? "true" : "false") +
                                    " atMin=" + (atMin ? "true" : "false"));

    if (atMax || atMin) {
        const Side side = atMax ? Side::max : Side::min;
        const int direction = atMax ? 1 : -1;
        if (atMax ? step > armStep : step < -armStep) {
            arm(side, *hit, s, isDrag, location, now);
        } else if (isDrag) {
            // Steady pressure against the edge warps a drag after a short while.
            if (pinDir_ != direction) {
                // The first drag event at this edge without a firm step starts the clock, and
                // later ones are measured against it. No timer runs, so the warp waits for the
                // first drag event after pinSeconds.
                pinDir_ = direction;
                pinSince_ = now;
                recordPrev(location, hit->id);
            } else if (now - pinSince_ < pinSeconds) {
                recordPrev(location, hit->id);
            } else {
                pinDir_ = 0;
                recordPrev(location, hit->id);
                cancelPending();
                warp(*hit, side, s, isDrag, location, now);
            }
        } else {
            hold(side, hit->id, location);
        }
        return;
    }
    cancelPending();
    pinDir_ = 0;
    recordPrev(location, hit->id);
}

void EdgeWarpEngine::arm(Side side, const EWDisplay& hit, const EWSnapshot& s, bool isDrag, Point location,
                         double now) {
    pinDir_ = 0;
    recordPrev(location, hit.id);
    if (isDrag || s.warpDelay <= 0) {
        cancelPending();
        warp(hit, side, s, isDrag, location, now);
        return;
    }
    // Further pushes keep the deadline.
    if (pendingWarp_ && pendingWarp_->displayID == hit.id && pendingWarp_->side == side) return;
    cancelPending();
    // With a delay of 0.35, a push at 10.0 is due at 10.35, and another at 10.2 does not move
    // that. cancelPending has just raised the generation, so no older timer carries the same
    // number.
    pendingWarp_ = PendingWarp{pendingGeneration_, hit.id, side, now + s.warpDelay};
    schedulePending(pendingGeneration_, s.warpDelay);
}

void EdgeWarpEngine::hold(Side side, DisplayId hit, Point location) {
    // Resting at the edge lets a warp for this same edge run on; one meant for another display or
    // side is dropped.
    if (!(pendingWarp_ && pendingWarp_->displayID == hit && pendingWarp_->side == side)) cancelPending();
    pinDir_ = 0;
    recordPrev(location, hit);
}

void EdgeWarpEngine::cancelPending() {
    // A timer callback that still runs after this does nothing, as firePending finds no pending
    // warp with its generation.
    ++pendingGeneration_;
    pendingWarp_.reset();
    if (pendingTimer_) {
        pendingTimer_.cancel();
        pendingTimer_ = WorkItem();
    }
}

void EdgeWarpEngine::schedulePending(std::uint64_t generation, double after) {
    if (!tapRunLoop_) return;
    // Whole milliseconds, rounded up: the timer never fires before its deadline.
    const double millis = std::ceil(std::max(after, 0.001) * 1000);
    pendingTimer_ = tapRunLoop_->after(millis / 1000, [weak = self_, generation] {
        if (const auto engine = weak.lock()) static_cast<EdgeWarpEngine&>(*engine).firePending(generation);
    });
}

void EdgeWarpEngine::firePending(std::uint64_t generation) {
    if (!pendingWarp_ || pendingWarp_->generation != generation) return;
    pendingTimer_ = WorkItem();
    const double now = processInfo_.uptime();
    if (now < pendingWarp_->dueAt) {
        schedulePending(generation, pendingWarp_->dueAt - now);
        return;
    }
    const PendingWarp pending = *pendingWarp_;
    // From here the warp is used up: if a check below fails it is dropped, not tried again.
    pendingWarp_.reset();
    const EWSnapshot s = snapshot.get();
    if (!s.enabled || s.ring.size() < 2) return;
    const auto event = graphics_.createEvent();
    if (!event) return;
    const Point location = event->location;
    if (!std::isfinite(location.x) || !std::isfinite(location.y)) return;
    const EWDisplay* hit = edgeWarpHit(s.displays, location);
    if (!hit || hit->id != pending.displayID) return;
    // No test for drags is needed, because arm does not leave a drag waiting.
    if (edgeScrollClaims(s, *hit) || gate.isBlocked(hit->id)) return;
    const double coord = edgeWarpMain(s.axis, location);
    const bool atEdge = pending.side == Side::max ? coord >= s.axis.mainMax(hit->frameFull) - 1
                                                  : coord <= s.axis.mainMin(hit->frameFull) + 1;
    if (!atEdge) return;
    warp(*hit, pending.side, s, false, location, now);
}

void EdgeWarpEngine::warp(const EWDisplay& from, Side side, const EWSnapshot& s, bool isDrag, Point location,
                          double now) {
    const Axis axis = s.axis;
    const double cross = edgeWarpCross(axis, location);
    if (touchesAt(s.displays, from.id, from.frameFull, side, axis, cross)) return;

    const auto found = std::find(s.ring.begin(), s.ring.end(), from.id);
    if (found == s.ring.end()) return;
    const std::size_t n = s.ring.size();
    const auto i = static_cast<std::size_t>(found - s.ring.begin());
    const DisplayId targetID = side == Side::max ? s.ring[(i + 1) % n] : s.ring[(i + n - 1) % n];
    if (targetID == from.id) return;
    const auto target = std::find_if(s.displays.begin(), s.displays.end(),
                                     [&](const EWDisplay& d) { return d.id == targetID; });
    if (target == s.displays.end()) return;
    // Bounce guard: a warp is not undone at once by a warp back.
    if (!isDrag && lastWarpTo_ == from.id && lastWarpFrom_ == targetID && now - lastWarpAt_ < bounceSeconds) return;

    const Point point = landing(from.frameFull, target->frameFull, side, axis, cross);
    const std::string route = std::to_string(from.id) + "→" + std::to_string(targetID);
    if (isDrag) {
        // The receiver moves the pointer and carries the window.
        cooldownUntil_ = now + dragCooldown;
        postLog(LogLevel::info, "edge-warp: drag carry " + route);
        // The engine does not touch the cursor for a drag; the cooldown set above turns the moves
        // that follow into mere baselines.
        if (onDragCarry) onDragCarry(targetID, point);
        return;
    }
    cooldownUntil_ = now + moveCooldown;
    graphics_.associateMouseAndCursor(false);
    graphics_.warpCursor(point);
    graphics_.warpCursor(point);
    graphics_.associateMouseAndCursor(true);
    // The echo of this move comes back inside the cooldown and only re-baselines.
    Event moved;
    moved.type = cgEventType::mouseMoved;
    moved.location = point;
    moved.flags = 0;
    // Uptime in seconds becomes nanoseconds. The floor at 0 matters because converting a negative
    // double to an unsigned integer is undefined.
    moved.timestamp = static_cast<std::uint64_t>(std::max(0.0, now) * 1e9);
    moved.integerFields[eventField::mouseButtonNumber] = 0;
    graphics_.post(EventTapLocation::hid, moved);
    postLog(LogLevel::info, "edge-warp: " + route + " cursor→(" + edgeWarpInt(point.x) + "," + edgeWarpInt(point.y) + ")");
    // Kept for the bounce guard: after a warp from 1 to 2 at 10.0, a plain move may not warp from
    // 2 back to 1 until bounceSeconds have passed. Drags return earlier and leave these values
    // alone.
    lastWarpFrom_ = from.id;
    lastWarpTo_ = targetID;
    lastWarpAt_ = now;
}

}  // namespace kestrune
