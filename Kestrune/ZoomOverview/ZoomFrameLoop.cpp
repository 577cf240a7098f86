// The overview's heartbeat: each display refresh eases the camera, places the
// board and writes every container's transform and clip; arrivals leave the
// overview, idle ticks pause the ticker, and the watchdog ends a forgotten
// overview.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kestrune {

namespace {

// Step in seconds assumed when there is no earlier tick to measure from, as on the first tick
// after a pause.
constexpr double firstTickStep = 1.0 / 120;
// Upper bound on one step, in seconds. A stall of 0.4 s advances the camera by 0.05 s, so it
// resumes smoothly instead of leaping.
constexpr double longestTickStep = 0.05;
// Both snap limits must hold before the ease is cut short: a scale of 0.50005 heading for 0.5 at
// velocity 0.005 lands on 0.5 exactly, while one passing through 0.5 at speed keeps going.
constexpr double snapDistance = 0.0001;
constexpr double snapVelocity = 0.01;
constexpr double boardMargin = 40;
constexpr double clipMarginAtScale1 = 32;
constexpr double defaultGap = 8;

// Tests the translation alone; apply uses it to leave a container where it is rather than write a
// NaN or infinite offset.
bool finiteTranslationOf(const AffineTransform& t) { return std::isfinite(t.tx) && std::isfinite(t.ty); }

/// The platform's infinite rectangle: every finite rectangle meets it whole.
Rect infiniteRect() {
    // The largest double serves as the width and half of it as the offset, so the far edge,
    // -most/2 + most, stays finite. Starting at -most with twice the width would overflow to
    // infinity.
    constexpr double most = std::numeric_limits<double>::max();
    return Rect{-most / 2, -most / 2, most, most};
}

}  // namespace

// Works on a copy of the session, so each path that continues has to store it back into
// manager_.zoom, directly or through arrive; a return without that loses the tick's progress.
// Three cases follow: the camera still moves, it rests and the overview stays, or it rests with an
// arrival still to carry out.
void ZoomOverviewDriver::tick() {
    ProcessContext& context = manager_.context();
    const bool bench = context.benchSwitches().isOn(BenchSwitch::benchlog);
    std::optional<OperationLabelScope> label;
    if (bench && context.host().mainQueue().isCurrent()) label.emplace(context.operationLabels(), "zoom tick");
    if (!manager_.zoom) return;
    ZoomSession s = *manager_.zoom;
    const double now = context.host().processInfo().uptime();
    // Clamping at zero guards against a clock reading earlier than the last one, and the upper
    // limit against a long gap between ticks.
    const double dt = std::clamp(now - s.lastTick.value_or(now - firstTickStep), 0.0, longestTickStep);
    s.lastTick = now;
    // The flag is taken and cleared together, so a change flagged after this tick has stored the
    // session is drawn by a later one.
    const bool wasDirty = std::exchange(s.dirty, false);

    const auto applyTimed = [&] {
        const double t0 = context.host().processInfo().uptime();
        apply(s);
        if (bench) {
            s.benchWriteMs.push_back((context.host().processInfo().uptime() - t0) * 1000);
            s.benchIntervalMs.push_back(dt * 1000);
        }
        s.idleTicks = 0;
    };

    // A flight is finished when the whole camera matches, position included. A zoom about an
    // anchor compares the scale alone, because its position follows from the scale.
    const auto* toward = std::get_if<ZoomSession::Motion::Toward>(&s.motion);
    const double target = toward ? toward->camera.scale : s.targetScale;
    const bool moves = toward ? !(s.camera == toward->camera) : s.camera.scale != target;
    if (moves) {
        auto eased = ZoomOverview::ease(s.camera.scale, s.velocity, target, dt, smoothTime);
        // Snapping makes value and target equal bit for bit. The exact comparisons below rely on
        // that: without it the ease could creep towards the target without arriving, and the
        // ticker would not pause.
        if (std::abs(eased.value - target) < snapDistance && std::abs(eased.velocity) < snapVelocity)
            eased = {target, 0};
        s.velocity = eased.velocity;
        if (toward) {
            // On the last step the destination camera is copied rather than interpolated, so
            // rounding can't leave the two unequal and keep the flight alive.
            s.camera = eased.value == toward->camera.scale
                           ? toward->camera
                           : ZoomOverview::interpolate(s.camera, toward->camera, eased.value);
        } else {
            const Point at = std::get<ZoomSession::Motion::Anchored>(s.motion).point;
            // The anchor is worked out once and reused on later ticks, which keeps the same spot
            // of the board under the point while the scale changes. Deriving it anew from each
            // eased camera would let that spot drift.
            if (!s.anchor) s.anchor = ZoomOverview::anchor(at, s.camera, s.board, s.visible);
            s.camera = ZoomOverview::clamp(ZoomOverview::camera(*s.anchor, eased.value, s.board, s.visible), s.board,
                                           s.visible);
        }
        const bool arrived = eased.value == target;
        // The final camera is applied before arrive runs, because arrive hit-tests s.layout and
        // needs the layout of the end position.
        applyTimed();
        if (arrived) arrive(s);
        else manager_.zoom = std::move(s);
        return;
    }
    if (std::holds_alternative<ZoomSession::Arrival::Stay>(s.arrival)) {
        // A resting overview redraws when something marked it dirty, and that also restarts the
        // idle count. Testing the count for equality makes the pause and the report happen once
        // per idle stretch, not on each tick after it.
        if (wasDirty) {
            applyTimed();
        } else if (++s.idleTicks == idleTicksToPause) {
            pauseTicker(s);
            if (s.unlogged) reportSettled(s, true, true);
        }
        manager_.zoom = std::move(s);
        return;
    }
    // Reached when the camera is already in place but an arrival is pending, for example after
    // held keys postponed it or when a click asks for the camera that is already shown.
    if (wasDirty) applyTimed();
    else s.idleTicks += 1;
    arrive(s);
}

// Settles a finished movement. With Stay it reports and stores the session; otherwise it picks the
// window to focus and hands over to exitZoom. The session is stored before either outcome, so
// exitZoom sees the final state.
void ZoomOverviewDriver::arrive(ZoomSession& s) {
    // While keys are held, the overview stays open with s.arrival untouched. The next tick after
    // the ticker restarts therefore comes back here and tries again.
    if (s.overlay && s.overlay->input && !s.overlay->input->heldKeys.empty()) {
        pauseTicker(s);
        manager_.zoom = s;
        return;
    }
    const bool stay = std::holds_alternative<ZoomSession::Arrival::Stay>(s.arrival);
    if (stay) reportSettled(s, true, true);
    else if (manager_.context().benchSwitches().isOn(BenchSwitch::transformread)) reportSettled(s, false, true);
    else reportSettled(s, false, false);
    // The pending arrival is replaced with Stay before the session is stored, so a tick that runs
    // while the exit is under way doesn't start a second one.
    const auto arrival = std::exchange(s.arrival, ZoomSession::Arrival::Stay{});
    manager_.zoom = s;
    if (stay) return;
    std::string reason;
    std::optional<std::uint32_t> focus;
    if (const auto* restore = std::get_if<ZoomSession::Arrival::Restore>(&arrival)) {
        reason = restore->reason;
    } else if (const auto* toFocus = std::get_if<ZoomSession::Arrival::Focus>(&arrival)) {
        reason = toFocus->reason;
        focus = toFocus->window;
        // The focus is narrowed in order: the window named by the arrival, then whatever lies
        // under its point in the final layout, then the item nearest the centre. Restore skips all
        // this and leaves focus empty.
        if (!focus && toFocus->point) focus = ZoomOverview::hit(*toFocus->point, s.layout.items);
        if (!focus) focus = zoomItemNearestCenter(s);
    }
    ZoomExitOptions options;
    options.focus = focus;
    options.activate = true;
    options.resumeTransitions = true;
    options.handoff = s.board.fitScale() < handoffFit;
    options.waitForKeyRelease = true;
    manager_.exitZoom(reason, std::move(options));
}

// Clearing lastTick matters as much as pausing. After three seconds of rest the next step would
// otherwise be clamped to 0.05 s, six times the 1/120 s it gets this way, and the movement would
// start with a jolt.
void ZoomOverviewDriver::pauseTicker(ZoomSession& session) {
    if (session.ticker) session.ticker->pause();
    session.lastTick.reset();
}

void ZoomOverviewDriver::startTicker(const ZoomSession& session) {
    if (session.ticker) session.ticker->start(session.displayID);
}

// Places the board for the current camera and writes the result to the containers. Transforms are
// written on each call; clips go out when they differ from the last one that was accepted.
void ZoomOverviewDriver::apply(ZoomSession& s) {
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    s.layout = ZoomOverview::place(s.board, s.camera, s.visible);
    s.writes += 1;
    const double scale = s.layout.scale;
    const auto write = [&](const ZoomOverview::Placed& p) {
        const auto saved = s.saved.find(p.id);
        if (saved == s.saved.end()) return;
        const auto host = manager_.model.tileHosts.find(p.id);
        // A window whose container is gone or has been replaced since its state was saved is
        // skipped, as the saved native frame and space no longer describe it.
        if (host == manager_.model.tileHosts.end() || host->second.space != saved->second.space) return;
        const SpaceId space = saved->second.space;
        const AffineTransform t = ZoomOverview::transform(saved->second.native, p.frame.origin, scale);
        if (finiteTranslationOf(t)) mover.setTransform(space, t);
        if (!saved->second.stack) return;
        // The clip margin shrinks with the board: 32 at full scale becomes 16 at scale 0.5. A
        // window with nothing drawn gets a null rectangle as its shape before the display clip is
        // applied.
        Rect shape = p.drawn.isNull()
                         ? Rect::null()
                         : StackLayout::clipRect(p.drawn, p.frame, clipMarginAtScale1 * scale, infiniteRect());
        shape = StackLayout::displayClip(shape, s.displayFrame);
        if (const auto last = s.shapes.find(p.id); last != s.shapes.end() && last->second == shape) return;
        // The shape is remembered only after a successful write, so a refused one is not mistaken
        // for current and is sent again on the next call.
        if (writeShape(space, shape)) s.shapes[p.id] = shape;
    };
    for (const auto& p : s.layout.items) write(p);
    // Hidden placements are written too; otherwise their containers would keep the transform and
    // clip of an earlier camera.
    for (const auto& p : s.layout.hidden) write(p);
    if (s.overlay) manager_.updateZoomOverlay(s.layout, s.selection, *s.overlay);
    if (s.chrome) placeChrome(s);
    s.ticks += 1;
    s.overlapsMax = std::max(s.overlapsMax, zoomOverlapCount(s.layout.items));
    s.unlogged = true;
}

// Both steps run inside one withRegistry call. If the empty clip can't be unpinned the shape is
// not set, and false tells apply to leave its cache alone.
bool ZoomOverviewDriver::writeShape(SpaceId space, const Rect& rect) {
    SpaceMover& mover = manager_.context().spaceMover();
    return mover.withRegistry([&](TileTransforms& registry) {
        if (!mover.unpinEmptyClip(space, registry, false)) return false;
        return mover.setShape(space, rect);
    });
}

// Uses the configured gap only if it was set explicitly, reading it as a whole number first and
// then as a fraction: 12 gives 12.0 and 6.5 gives 6.5. A missing, implicit or non-numeric value
// gives 8.
double ZoomOverviewDriver::innerGap(const KestruneConfig& config) {
    const auto read = ConfigKeyPath::get(config, "layout.inner-gap");
    if (!read || !read->explicit_) return defaultGap;
    if (const auto whole = read->value.intValue()) return static_cast<double>(*whole);
    if (const auto value = read->value.doubleValue()) return *value;
    return defaultGap;
}

std::optional<ZoomOverview::Board> ZoomOverviewDriver::board(std::vector<ZoomOverview::Item> items,
                                                             const Rect& visible) {
    const double gap = innerGap(manager_.context().configStore().config);
    return ZoomOverview::Board::init(std::move(items), gap, visible, boardMargin);
}

// With lanes off the canvas has a single stored offset. With fewer than two lanes the active lane
// is used whatever lane was asked for, and a lane without an entry counts as unscrolled.
double ZoomOverviewDriver::laneScroll(const LaneID& lane, const Canvas& canvas) {
    if (!canvas.lanesEnabled) return canvas.storedScrollOffset;
    const LaneID& which = canvas.laneOrder.size() < 2 ? canvas.activeLane() : lane;
    const auto found = canvas.laneScroll.find(which);
    return found == canvas.laneScroll.end() ? 0 : found->second;
}

// The callback holds a weak pointer, so a pending timer doesn't keep the manager alive, and it
// carries the generation that tells watchdogFired which session it was armed for.
void ZoomOverviewDriver::scheduleWatchdog(int generation, double after) {
    manager_.context().host().mainQueue().after(after, [weak = manager_.weak_from_this(), generation] {
        if (const auto self = weak.lock()) self->zoomWatchdogFired(generation);
    });
}

void ZoomOverviewDriver::watchdogFired(int generation) {
    // A timer left over from an earlier session stops here and isn't rearmed, so it can't close an
    // overview opened since.
    if (!manager_.zoom || manager_.zoom->generation != generation) return;
    const double idle = manager_.context().host().processInfo().uptime() - manager_.zoom->lastActivity;
    // The slack accepts a timer that fires slightly early, which would otherwise be rearmed for a
    // tiny remainder.
    if (idle >= watchdogSeconds - watchdogSlack) {
        ZoomExitOptions options;
        options.activate = true;
        manager_.exitZoom("watchdog", std::move(options));
        return;
    }
    // Activity doesn't touch the timer; the wait is extended here instead. If the last activity
    // was 10 s ago, the next check comes after watchdogSeconds - 10.
    scheduleWatchdog(generation, watchdogSeconds - idle);
}

// True means the container is not confirmed to be back in place. That covers a skipped window and
// a transform that can't be read, besides a real difference. An override for the window takes
// precedence over its saved transform.
bool ZoomOverviewDriver::restoreMismatched(const ZoomSession::Saved& saved, const std::set<std::uint32_t>& skip,
                                           const std::map<std::uint32_t, AffineTransform>& overrides) {
    if (skip.count(saved.wid)) return true;
    const auto read = manager_.context().spaceMover().spaceTransform(saved.space);
    if (!read) return true;
    const auto expected = overrides.find(saved.wid);
    return !zoomTransformsMatch(*read, expected != overrides.end() ? expected->second : saved.transform);
}

// Not a plain query: it first asks for the tile host to be released and answers false if that
// succeeds. The lookup comes afterwards so that it sees the model as the release attempt left it.
bool ZoomOverviewDriver::stillHosted(const ZoomSession::Saved& saved) {
    if (manager_.releaseTileHost(saved.wid)) return false;
    const auto host = manager_.model.tileHosts.find(saved.wid);
    return host != manager_.model.tileHosts.end() && host->second.space == saved.space;
}

}  // namespace kestrune
