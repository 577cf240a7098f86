/*
 * Runs the settle as a chain of one-shot timers on the main queue: the start checks the drop and
 * stores a motion in the manager's tile hosting state, then each tick works out a position from
 * the clock, writes it to the window and books the next tick. That motion is the shared state: a
 * tick that finds none does nothing, and cancelling clears it with its timer. A tick first checks
 * that the host, window and Space still fit the motion, and gives the settle up if not. The last
 * one reads the window's frame back.
 */
#include "Kestrune/TileHosting/DragSettle.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"
#include "Kestrune/TileHosting/HostedNativeWrite.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

/// Ticks fall on a virtual clock as sums of the interval: the last one may
/// come a hair short of the whole duration.
constexpr double settleTimeSlack = 1e-9;

}  // namespace

double DragSettle::uptime() { return manager_.context().host().processInfo().uptime(); }

// With a duration of 0.25 s, 120 frames a second give 30 steps, and 30 frames a second are raised
// to 60 and give 15.
int DragSettle::stepCount(double duration, double maximumFramesPerSecond) {
    const double rate = std::isfinite(maximumFramesPerSecond) && maximumFramesPerSecond > 0
                            ? std::max(leastStepRate, maximumFramesPerSecond)
                            : leastStepRate;
    const double steps = duration * rate;
    // A zero duration lands here, so the caller can divide by the result.
    if (!std::isfinite(steps) || steps < 1) return 1;
    // The cap comes before the cast, which keeps the value within an int.
    return static_cast<int>(std::min(std::round(steps), 1e6));
}

// A settle already under way is replaced only after the last check that can fail. On false the
// host's Desktop copy may already be revoked and the host stored, since both come before the other
// checks.
bool DragSettle::beginDragSettle(ManagedWindow& window, TileHost& host, const DisplayInfo& display,
                                 const Rect& goal) {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    if (!manager_.revokeHostDesktopCopy(host, "drag settle")) return false;
    manager_.model.tileHosts.store(host);
    const Rect& visible = display.visibleFrame;
    if (goal.minX() < visible.minX() - goalTolerance || goal.minY() < visible.minY() - goalTolerance ||
        goal.maxX() > visible.maxX() + goalTolerance || goal.maxY() > visible.maxY() + goalTolerance)
        return false;
    const auto read = context.axClient().readFrame(window.element);
    if (!read) return false;
    // The container's offset at the drop, taken before both frames are overwritten below. The tick
    // only logs it, as t0.
    const Point pinned{host.presented.minX() - host.native.minX(), host.presented.minY() - host.native.minY()};
    context.hostGlide().forget(host.space);
    if (!context.spaceMover().translate(host.space, 0, 0)) return false;

    const double duration =
        static_cast<double>(navigationGlideMilliseconds(context.benchTuning(), manager_.settings())) / 1000;
    const int steps = stepCount(duration, display.screen.maximumFramesPerSecond);
    if (state.dragSettleTick) state.dragSettleTick->cancel();
    state.dragSettleTick.reset();
    TileDragSettle motion;
    motion.wid = window.windowID;
    motion.space = host.space;
    motion.from = read->origin;
    motion.goal = goal;
    motion.pinned = pinned;
    motion.began = uptime();
    motion.duration = duration;
    motion.interval = duration / steps;
    // Decided once, at the start: a width of 800 against a goal of 800.6 counts as equal, and the
    // settle then writes positions only.
    motion.resize = std::abs(read->width() - goal.width()) > sizeTolerance ||
                    std::abs(read->height() - goal.height()) > sizeTolerance;
    state.dragSettleMotion = motion;

    // With the translation at zero the window shows where it really is, so both frames take the
    // one just read.
    host.native = *read;
    host.presented = *read;
    manager_.model.tileHosts.store(host);
    window.lastManagedRect = *read;
    window.stackResizeInset.reset();
    window.clippedAtPlacement = false;
    window.parked = false;
    window.parkedOrigin.reset();
    manager_.updateHostDimPanel(window.windowID);
    scheduleDragSettleTick(motion.interval);
    return true;
}

// At most one tick is pending, as booking cancels the one before. The timer holds the manager
// weakly, so a tick that outlives it does nothing.
void DragSettle::scheduleDragSettleTick(double delay) {
    TileHostingState& state = manager_.tileHosting;
    if (state.dragSettleTick) state.dragSettleTick->cancel();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    state.dragSettleTick = manager_.context().host().mainQueue().after(delay, [weak] {
        if (const auto strong = weak.lock()) strong->dragSettleTick();
    });
}

void DragSettle::cancelDragSettle() {
    TileHostingState& state = manager_.tileHosting;
    if (state.dragSettleTick) state.dragSettleTick->cancel();
    state.dragSettleTick.reset();
    state.dragSettleMotion.reset();
}

bool DragSettle::tickMayGoOn(const TileDragSettle& motion) {
    ProcessContext& context = manager_.context();
    // Bit 0 is the primary button: a press during the settle ends it.
    if ((context.host().graphics().pressedMouseButtons() & 1) != 0) return false;
    if (manager_.tileHosting.tileOverviewHeld) return false;
    const auto host = manager_.model.tileHosts.host(motion.wid);
    if (!host || !host->admitted || host->space != motion.space) return false;
    const auto placed = manager_.canvasAndDisplay(host->key);
    if (!placed || !placed->first) return false;
    std::shared_ptr<ManagedWindow> window;
    for (const auto& tiled : placed->first->tiledWindows())
        if (tiled->windowID == motion.wid) window = tiled;
    // The window number alone is not enough; the host must also hold the same element.
    if (!window || !(window->element == host->element)) return false;
    if (manager_.updateNativeFullscreenOwnership(*window, false, false)) return false;
    // A current Space that can't be read counts as a change and stops the settle.
    const auto current = context.skyLight().managedDisplayCurrentSpace(host->key.displayUUID);
    return current && *current == host->key.spaceID;
}

void DragSettle::dragSettleTick() {
    ProcessContext& context = manager_.context();
    TileHostingState& state = manager_.tileHosting;
    state.dragSettleTick.reset();
    if (!state.dragSettleMotion) return;
    if (!tickMayGoOn(*state.dragSettleMotion)) {
        cancelDragSettle();
        return;
    }
    TileDragSettle& motion = *state.dragSettleMotion;
    // The host, canvas and window are used without tests because tickMayGoOn has just found them.
    // A check taken out there has to be made here.
    TileHost host = *manager_.model.tileHosts.host(motion.wid);
    const auto placed = manager_.canvasAndDisplay(host.key);
    std::shared_ptr<ManagedWindow> window;
    for (const auto& tiled : placed->first->tiledWindows())
        if (tiled->windowID == motion.wid) window = tiled;
    AXClient& ax = context.axClient();

    const double now = uptime();
    // Progress follows the clock, not a tick count, so a late tick catches up. With 0.2 s begun at
    // 10.00, a tick at 10.05 has t = 0.25 and an ease of 0.15625: from x 100 to 500 it writes
    // 162.5.
    const double t = motion.duration > 0 ? (now - motion.began) / motion.duration : 1;
    // A zero duration ends on its first tick, and the slack spares an extra tick when t falls a
    // rounding error short of 1.
    const bool last = !(motion.duration > 0 && t < 1 - settleTimeSlack);
    Point position = motion.goal.origin;
    if (!last) {
        const double e = ease(t);
        position = {motion.from.x + e * (motion.goal.minX() - motion.from.x),
                    motion.from.y + e * (motion.goal.minY() - motion.from.y)};
        ax.setPositionSuppressingEUI(window->pid, window->element, position);
    } else if (motion.resize) {
        ax.setFrame(window->pid, window->element, position, position, motion.goal.size, true);
    } else {
        ax.setPositionSuppressingEUI(window->pid, window->element, position);
    }
    window->echoSuppressUntil = uptime() + HostedNativeWrite::echoSeconds;
    const Rect frame(position, motion.goal.size);
    host.native = frame;
    host.presented = frame;
    manager_.model.tileHosts.store(host);
    window->lastManagedRect = frame;
    window->stackResizeInset.reset();
    const auto& border = manager_.collaborators.border;
    if (border) border->moveRing(motion.wid, frame);
    if (!last) {
        motion.written += 1;
        scheduleDragSettleTick(motion.interval);
        return;
    }

    // Copied because the reset destroys what `motion` refers to, and the lines below still need
    // it.
    const TileDragSettle ended = motion;
    state.dragSettleMotion.reset();
    std::string endOffset = "unknown";
    // The window may not have taken the frame asked for, so the measured one replaces the goal. If
    // the read fails, the goal stays stored and the log says "unknown".
    if (const auto read = ax.readFrame(window->element)) {
        host.native = *read;
        host.presented = *read;
        manager_.model.tileHosts.store(host);
        window->lastManagedRect = *read;
        window->stackResizeInset.reset();
        if (border) border->moveRing(ended.wid, *read);
        char offset[64];
        std::snprintf(offset, sizeof offset, "(%.0f,%.0f)", read->minX() - ended.goal.minX(),
                      read->minY() - ended.goal.minY());
        endOffset = offset;
    }
    manager_.updateHostDimPanel(ended.wid);
    // Edge zones are computed from the hosts' presented frames, so this follows the final store.
    manager_.publishEdgeZones();
    manager_.grantFocusedDesktopCopy();
    if (context.logger().devLogEnabled()) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "DRAGSETTLE wid=%u steps=%d ms=%.0f from=(%.0f,%.0f) to=(%.0f,%.0f) endOffset=%s t0=(%.0f,%.0f)",
                      ended.wid, ended.written + 1, (uptime() - ended.began) * 1000, ended.from.x, ended.from.y,
                      ended.goal.minX(), ended.goal.minY(), endOffset.c_str(), ended.pinned.x, ended.pinned.y);
        context.logger().log(LogLevel::info, line);
    }
}

}  // namespace kestrune
