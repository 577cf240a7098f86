/*
 * Turns pointer movement into resized columns, one frame at a time. A point is kept as pending and
 * throttled, then a tick computes the frame, writes the sizes of growing windows and puts the
 * frame in flight. Polling waits for those sizes to show at the window server, or for a time
 * limit, and then draws every changed column in one go. Shrinking works the other way round: the
 * narrower column is drawn first and the size is written afterwards as owed. The running session
 * holds all of this state, and no second flight begins while one is under way. A landed frame
 * leads on to the commit if the drag was released, or to the next pending point.
 */
#include "Kestrune/DragSessions/ResizeSessions.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Pointer/RefreshPhase.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// A refresh wait below this is rounding left over from the last one: the clock
// cannot move by it, and the poll would come back at the same instant for ever.
constexpr double leastResizeRefreshWait = 1e-6;

bool sizeLanded(const Rect& bounds, Size asked) {
    return std::abs(bounds.width() - asked.width) <= ResizeSessions::landingTolerance &&
           std::abs(bounds.height() - asked.height) <= ResizeSessions::landingTolerance;
}

}  // namespace

void ResizeSessions::updateEveryDimPanel(WindowManager& manager) {
    // The numbers are gathered first so that the hosts are not being iterated while the panels are
    // updated.
    std::vector<WindowNumber> hosted;
    for (const auto& [wid, host] : manager.model.tileHosts.all()) hosted.push_back(wid);
    for (WindowNumber wid : hosted) manager.updateHostDimPanel(wid);
}

double ResizeSessions::uptime() { return manager_.context().host().processInfo().uptime(); }

// The body runs only if the manager is alive and the same session is still running, so callers
// need not cancel their timers.
void ResizeSessions::afterForSession(double delay, std::uint64_t id, std::function<void(WindowManager&)> body) {
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    manager_.context().host().mainQueue().after(delay, [weak, id, body = std::move(body)] {
        const auto self = weak.lock();
        if (!self || !self->resizeSession() || self->resizeSession()->id != id) return;
        body(*self);
    });
}

// Reads from the same place storeOffset writes to: the session's lane while lanes are enabled,
// otherwise the canvas. Both must choose alike, or the check for a moved strip would compare
// unrelated offsets.
double ResizeSessions::stripOffset(const ResizeSession& session, const Canvas& canvas) {
    if (session.lane && canvas.lanesEnabled) {
        const auto entry = canvas.laneScroll.find(*session.lane);
        return entry == canvas.laneScroll.end() ? 0 : entry->second;
    }
    return canvas.scrollOffset();
}

void ResizeSessions::storeOffset(const ResizeSession& session, Canvas& canvas, double offset) {
    if (session.lane && canvas.lanesEnabled) canvas.laneScroll[*session.lane] = offset;
    else canvas.setScrollOffset(offset);
}

// Gives the window only if its host is admitted under the session's key and both refer to the same
// element. Null makes the tick or the landing cancel the session.
std::shared_ptr<ManagedWindow> ResizeSessions::fittingWindow(const ResizeSession& session, const Canvas& canvas,
                                                             WindowNumber wid) {
    const auto host = manager_.model.tileHosts.host(wid);
    if (!host || !host->admitted || !(host->key == session.key)) return nullptr;
    for (const auto& window : canvas.tiledWindows())
        if (window->windowID == wid) return window->element == host->element ? window : nullptr;
    return nullptr;
}

// The canvas and display the session may draw on, or nothing while tiling is paused, an overview
// is up, spaces are switching, or another space is current on the display. Both tick and land ask,
// since things can change during a flight.
std::optional<ResizeSessions::CanvasOnDisplay> ResizeSessions::context() {
    WindowManager& wm = manager_;
    const auto& session = wm.resizeSession();
    if (!session) return std::nullopt;
    if (wm.tileHosting.tilingPaused || wm.tileHosting.tileOverviewHeld || wm.zoomOverviewActive() ||
        wm.tileSpaceSwitches().count(session->key.displayUUID))
        return std::nullopt;
    auto placed = wm.canvasAndDisplay(session->key);
    if (!placed || !placed->first) return std::nullopt;
    const auto current = wm.context().skyLight().managedDisplayCurrentSpace(session->key.displayUUID);
    if (!current || *current != session->key.spaceID) return std::nullopt;
    return placed;
}

std::vector<EdgeResize::Column> ResizeSessions::columnsToWrite(const EdgeResize::Frame& frame) {
    std::vector<EdgeResize::Column> out;
    const auto& session = manager_.resizeSession();
    if (!session) return out;
    const auto& before = session->start.columns;
    for (std::size_t i = 0; i < frame.columns.size(); ++i) {
        const auto& column = frame.columns[i];
        const bool changed = i >= before.size() || !(before[i] == column);
        const bool enlisted =
            std::find(session->windows.begin(), session->windows.end(), column.id) != session->windows.end();
        // An enlisted column is written even when it equals its start. One that went from 400 to
        // 350 and is now back at 400 would otherwise stay drawn at 350.
        if (changed || enlisted) out.push_back(column);
    }
    return out;
}

void ResizeSessions::update(Point point) {
    const auto& running = manager_.resizeSession();
    if (!running || running->released) return;
    // A point that is not finite would spread through the travel into every column, so it is
    // dropped here.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    ResizeSession session = *running;
    session.pending = point;
    // With a last tick at 5.000 and a throttle of 0.010, a point at 5.004 waits 0.006. Points
    // arriving meanwhile replace the pending one and share the single armed timer, so the latest
    // position is the one drawn.
    const double wait = session.lastTick + pointerThrottle - uptime();
    if (wait > 0) {
        if (!session.trailingArmed) {
            session.trailingArmed = true;
            afterForSession(wait, session.id, [](WindowManager& wm) { wm.tickResizeSession(false); });
        }
        manager_.setResizeSession(std::move(session));
        return;
    }
    // Stored before the tick, which reads the pending point from the manager and not from this
    // copy.
    manager_.setResizeSession(std::move(session));
    tick(false);
}

// A flight under way makes this return with the pending point left in place; pollFlight picks it
// up after the landing. With force, the pause after a frame that left sizes owed is skipped.
void ResizeSessions::tick(bool force) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    {
        const auto& running = wm.resizeSession();
        if (!running || running->flight) return;
        const double now = uptime();
        if (!force && !running->owed.empty() && running->drewAt + owedPacing > now) {
            afterForSession(running->drewAt + owedPacing - now, running->id,
                            [](WindowManager& manager) { manager.tickResizeSession(false); });
            return;
        }
    }
    // Sizes owed from the last frame go out before any new ones, so an older, narrower size cannot
    // overwrite a newer one.
    flushOwed();
    if (!wm.resizeSession() || !wm.resizeSession()->pending) return;
    const auto placed = this->context();
    if (!placed) {
        cancel("context changed");
        return;
    }
    Canvas& canvas = *placed->first;
    const DisplayInfo& display = placed->second;
    ResizeSession session = *wm.resizeSession();
    // The landing leaves the strip at the session's own offset, so a difference means something
    // else scrolled it and the start columns no longer apply.
    if (std::abs(stripOffset(session, canvas) - session.offset) > changeThreshold) {
        cancel("strip moved");
        return;
    }
    // The travel is measured from the start point, not from the last tick: a drag from 800 to 860
    // gives 60 however many ticks it took, and no rounding builds up.
    const double delta = session.vertical ? session.pending->y - session.startPoint.y
                                          : session.pending->x - session.startPoint.x;
    session.pending.reset();
    session.trailingArmed = false;
    session.lastTick = uptime();
    const EdgeResize::Frame frame = EdgeResize::frame(session.start, delta);
    const bool limitedBefore = session.limited;
    session.limited = frame.limited;
    // Moving the pointer on past a limit gives the same growth again. Nothing is written then, and
    // only the cue is renewed when the limited state changed.
    if (session.growth && *session.growth == frame.growth) {
        wm.setResizeSession(session);
        if (limitedBefore != frame.limited && !session.released) refreshHandleCue(session);
        return;
    }
    wm.setResizeSession(session);
    const std::uint64_t id = session.id;
    const Axis axis = display.mainAxis;
    AXClient& ax = context.axClient();
    std::vector<ResizeSession::SizeWrite> written;
    bool attemptedMove = false;
    for (const auto& column : columnsToWrite(frame)) {
        const auto window = fittingWindow(*wm.resizeSession(), canvas, column.id);
        // A cancel at this point may follow sizes already written for earlier columns; the read
        // back in cancel brings their hosts into line.
        if (!window || !enlist(column.id, axis)) {
            cancel("window changed");
            return;
        }
        auto host = *wm.model.tileHosts.host(column.id);
        // Only growth is written ahead of drawing, because a container widened first would show
        // space its window does not yet fill. Narrower columns are drawn first and become owed in
        // land.
        if (!(column.extent > axis.mainExtent(host.native) + changeThreshold)) continue;
        if (!wm.resizeSession()->moved.count(column.id)) {
            const Rect grown = EdgeResize::nativeGrowthFrame(host.native, column.extent, axis, display.visibleFrame);
            if (!(grown.origin == host.native.origin)) {
                wm.mutateResizeSession([&](std::optional<ResizeSession>& s) {
                    // Noted before the attempt, so a move that fails is not tried again on each
                    // tick. returnMoved uses the same set at the end.
                    s->moved.insert(column.id);
                    return true;
                });
                // Room for the ceiling at once: the window moves only this once.
                const Rect room = EdgeResize::nativeGrowthFrame(host.native, column.ceiling, axis, display.visibleFrame);
                attemptedMove = true;
                std::optional<Point> origin;
                context.skyLight().withNestedUpdateHold([&] { origin = moveNatively(host, *window, room.origin); });
                if (origin) {
                    host.native.origin = *origin;
                    wm.model.tileHosts.store(host);
                }
            }
        }
        const Size size = axis.makeSize(column.extent, axis.crossExtent(host.native));
        ax.setSize(window->element, size);
        window->echoSuppressUntil = uptime() + echoSeconds;
        written.push_back({column.id, size});
    }
    wm.mutateResizeSession([&](std::optional<ResizeSession>& s) {
        if (!s || s->id != id) return false;
        // A native move can sleep for a while, so the landing limit then counts from now.
        // Otherwise it counts from the start of the tick.
        s->flight = ResizeSession::Flight{frame, written, attemptedMove ? uptime() : s->lastTick};
        return true;
    });
    // The first poll runs at once. A frame that only shrinks has no sizes to wait for and can be
    // drawn within this same call.
    pollFlight(id);
}

// Moves the real window and adjusts the container's transform so that the column stays where it is
// presented. The host is not updated: the caller stores the returned origin, or keeps its own when
// nothing usable was read. The wait for the window server blocks the caller, at most until about
// the deadline.
std::optional<Point> ResizeSessions::moveNatively(TileHost& host, ManagedWindow& window, Point target) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    const double deadline = wm.windowQueries().openMoveObservationWindow();
    // Taken before the write, as the reference that shows whether the window server has caught up.
    const auto before = wm.windowServerBounds(window.windowID);
    const auto read = context.axClient().setPositionReadingBack(window.element, target, deadline);
    window.echoSuppressUntil = uptime() + echoSeconds;
    if (!read || !std::isfinite(read->x) || !std::isfinite(read->y)) return std::nullopt;
    const double dx = read->x - host.native.minX();
    const double dy = read->y - host.native.minY();
    // With a native x of 200 and 150 read back, dx is -50, and the loop waits until the server's x
    // has dropped by 50 from its earlier value. A shift within the tolerance needs no wait.
    if (before && (std::abs(dx) > nativeMoveTolerance || std::abs(dy) > nativeMoveTolerance)) {
        while (true) {
            if (uptime() >= deadline) {
                char line[128];
                std::snprintf(line, sizeof line, "tileHost: native move not seen in time wid=%u dx=%.1f dy=%.1f",
                              window.windowID, dx, dy);
                context.logger().log(LogLevel::info, line);
                break;
            }
            const auto bounds = wm.windowServerBounds(window.windowID);
            if (!bounds) break;
            if (std::abs(bounds->minX() - before->minX() - dx) <= nativeMoveTolerance &&
                std::abs(bounds->minY() - before->minY() - dy) <= nativeMoveTolerance)
                break;
            context.host().executors().sleep(nativeMovePoll);
        }
    }
    // Set after the wait, since a transform for the new position on a window still shown at the
    // old one would make the column jump.
    context.spaceMover().setTransform(
        host.space, AffineTransform::translation(read->x - host.presented.minX(), read->y - host.presented.minY()));
    return read;
}

// How long to hold a frame that is ready, so that it is drawn at a chosen phase of the display's
// refresh. Zero means draw now, which is also the answer when the switch is off.
double ResizeSessions::refreshWait(const ResizeSession& session, double elapsed) {
    ProcessContext& context = manager_.context();
    if (!context.benchSwitches().isOn(BenchSwitch::resizepace)) return 0;
    const auto& ticker = manager_.drag.resizeRefresh;
    if (ticker && ticker->lastRefresh()) {
        const auto [at, interval] = *ticker->lastRefresh();
        // The two limits shrink with the interval. At 60 refreshes a second the interval is about
        // 0.0167, so the caps 0.003 and 0.004 apply; at 120 the first becomes 0.0025.
        const double wait = RefreshPhase::wait(context.host().processInfo().mediaTime(), at, interval,
                                               std::min(0.3 * interval, 0.003), std::min(0.5 * interval, 0.004));
        return wait >= leastResizeRefreshWait ? wait : 0;
    }
    // With no refresh recorded yet, the first frame polls for one until landingLimit; later frames
    // do not wait.
    return elapsed < landingLimit && session.drawn == 0 ? landingPoll : 0;
}

// Works on a copy of the session, so each way out must store it again or the shortened waiting
// list is lost.
void ResizeSessions::pollFlight(std::uint64_t id) {
    WindowManager& wm = manager_;
    const auto& running = wm.resizeSession();
    if (!running || running->id != id || !running->flight) return;
    ResizeSession session = *running;
    auto& waiting = session.flight->waiting;
    std::erase_if(waiting, [&](const ResizeSession::SizeWrite& write) {
        const auto bounds = wm.windowServerBounds(write.wid);
        // A window with no bounds at the server counts as done, since waiting for it could only
        // use up the limit.
        return !bounds || sizeLanded(*bounds, write.size);
    });
    const double elapsed = uptime() - session.flight->began;
    const auto again = [](std::uint64_t n) { return [n](WindowManager& manager) { manager.pollResizeFlight(n); }; };
    if (!waiting.empty() && elapsed < landingLimit) {
        wm.setResizeSession(std::move(session));
        afterForSession(landingPoll, id, again(id));
        return;
    }
    if (const double wait = refreshWait(session, elapsed); wait > 0) {
        wm.setResizeSession(std::move(session));
        afterForSession(wait, id, again(id));
        return;
    }
    // Counts flights that ran out of time, not windows: two late sizes in one frame add 1. The
    // frame is drawn all the same.
    if (!waiting.empty()) ++session.lateSizes;
    const EdgeResize::Frame frame = session.flight->frame;
    // The flight is cleared and stored before landing, because land stores its own copy of the
    // session and tick refuses to run while a flight is set.
    session.flight.reset();
    wm.setResizeSession(std::move(session));
    if (!land(frame.columns, frame.limited, frame.growth, frame.offsetShift, elapsed)) {
        cancel("window or strip changed");
        return;
    }
    const auto& landed = wm.resizeSession();
    if (!landed || landed->id != id) return;
    // Commit deals with a pending point itself through a forced tick. While the drag goes on, the
    // point passes through update and so through the throttle again.
    if (landed->released) commit(id);
    else if (landed->pending) update(*landed->pending);
}

void ResizeSessions::drawColumn(const EdgeResize::Column& column, Axis axis, TileHost& host, ManagedWindow& window) {
    ProcessContext& context = manager_.context();
    // Read before the native frame is replaced, as it tells below whether the extent really
    // changed.
    const double oldExtent = axis.mainExtent(host.native);
    // The native extent becomes the asked one even if the application has yet to shrink. Commit
    // later compares the real frame with it to find sizes that were refused.
    host.native = axis.makeRect(axis.mainMin(host.native), column.extent, axis.crossMin(host.native),
                                axis.crossExtent(host.native));
    host.presented = axis.makeRect(column.min, column.extent, axis.crossMin(host.presented),
                                   axis.crossExtent(host.native));
    manager_.model.tileHosts.store(host);
    SpaceMover& mover = context.spaceMover();
    // The transform carries the difference between the two positions: a native x of 300 presented
    // at 340 gives -40.
    mover.setTransform(host.space, AffineTransform::translation(host.native.minX() - host.presented.minX(),
                                                                host.native.minY() - host.presented.minY()));
    const Rect bound = host.shape.value_or(host.clip);
    const Rect shape =
        axis.makeRect(column.min, column.extent, axis.crossMin(bound), axis.crossExtent(bound)).intersection(bound);
    mover.withRegistry([&](TileTransforms& registry) {
        if (mover.unpinEmptyClip(host.space, registry, true)) mover.setShape(host.space, shape);
        return true;
    });
    // A mere shift leaves the window's widths alone. A real change becomes the requested width and
    // drops a limit it breaks: drawing 620 removes a maximum of 600.
    if (std::abs(column.extent - oldExtent) > changeThreshold) {
        window.requestedWidth = column.extent;
        if (window.maxMain && *window.maxMain < column.extent) window.maxMain.reset();
        if (window.minMain && *window.minMain > column.extent) window.minMain.reset();
        window.savedWidth.reset();
    }
}

// Checks every column before drawing the first, so a false result leaves the picture untouched and
// the caller cancels. On success it draws, records the frame in the session, and repacks the
// canvas.
bool ResizeSessions::land(const std::vector<EdgeResize::Column>& columns, bool limited, double growth,
                          double offsetShift, double landing) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    if (!wm.resizeSession()) return false;
    const auto placed = this->context();
    if (!placed) return false;
    Canvas& canvas = *placed->first;
    const DisplayInfo& display = placed->second;
    const Axis axis = display.mainAxis;
    ResizeSession session = *wm.resizeSession();
    if (std::abs(stripOffset(session, canvas) - session.offset) > changeThreshold) return false;

    struct Drawing {
        EdgeResize::Column column;
        TileHost host;
        std::shared_ptr<ManagedWindow> window;
    };
    std::vector<Drawing> drawing;
    std::vector<ResizeSession::SizeWrite> owed;
    const EdgeResize::Frame frame{columns, growth, offsetShift, limited};
    for (const auto& column : columnsToWrite(frame)) {
        auto window = fittingWindow(session, canvas, column.id);
        if (!window) return false;
        const TileHost host = *wm.model.tileHosts.host(column.id);
        const double nativeExtent = axis.mainExtent(host.native);
        // The host still has the extent from before this frame, so a smaller one means the window
        // must shrink after the drawing.
        if (column.extent < nativeExtent - changeThreshold)
            owed.push_back({column.id, axis.makeSize(column.extent, axis.crossExtent(host.native))});
        // The dragged column and its neighbour are drawn every time; others only when their
        // position or extent changed enough.
        const bool drawn = column.id == session.wid || column.id == session.neighbor ||
                           std::abs(column.min - axis.mainMin(host.presented)) >= changeThreshold ||
                           std::abs(column.extent - nativeExtent) >= changeThreshold;
        if (drawn) drawing.push_back({column, host, std::move(window)});
    }

    ProcessInfo& info = context.host().processInfo();
    const double t0 = info.mediaTime();
    // One update hold covers the columns, the focus ring and the cue, so that they belong to the
    // same frame. The ring reads its host after drawColumn has stored the new presented frame.
    context.skyLight().withNestedUpdateHold([&] {
        for (auto& [column, host, window] : drawing) drawColumn(column, axis, host, *window);
        if (const auto focused = canvas.focusedWindow())
            if (std::find(session.windows.begin(), session.windows.end(), focused->windowID) != session.windows.end())
                if (const auto focusedHost = wm.model.tileHosts.host(focused->windowID))
                    wm.moveFocusRing(focused->windowID, focusedHost->presented);
        if (!session.released) refreshHandleCue(session);
    });
    const double t1 = info.mediaTime();

    session.owed = owed;
    session.growth = growth;
    session.drawn += 1;
    session.drewAt = uptime();
    // Counted from the start offset because the shift is the total for the drag; adding it to the
    // last offset would count earlier shifts twice.
    session.offset = session.startOffset + offsetShift;
    wm.setResizeSession(session);
    // Writes the owed sizes if the pointer rests. When frame 4 has been drawn before the timer of
    // frame 3 fires, the counts differ and that timer leaves the newer sizes to their own.
    if (!owed.empty()) {
        const std::int64_t drawnCount = session.drawn;
        afterForSession(owedPacing, session.id, [drawnCount](WindowManager& manager) {
            if (manager.resizeSession()->drawn == drawnCount) manager.flushOwedResizeSizes();
        });
    }
    storeOffset(session, canvas, session.offset);
    pack(canvas, currentLayoutConfiguration(wm.settings()), context.logger());
    ResizeSessions::updateEveryDimPanel(wm);

    if (context.benchSwitches().isOn(BenchSwitch::benchlog)) {
        // Stays at -1 when no refresh has been recorded. Otherwise it is the time into the current
        // interval: 0.023 after a refresh, at an interval of 0.010, gives 3 ms.
        double phase = -1;
        if (const auto& ticker = wm.drag.resizeRefresh; ticker && ticker->lastRefresh() &&
                                                        ticker->lastRefresh()->interval > 0)
            phase = std::fmod(t0 - ticker->lastRefresh()->at, ticker->lastRefresh()->interval) * 1000;
        char line[192];
        std::snprintf(line, sizeof line,
                      "BENCH resize.session landing_ms=%.2f frame_ms=%.2f growth=%.0f draw_ms=%.2f phase_ms=%.2f",
                      landing * 1000, (uptime() - session.lastTick) * 1000, growth, (t1 - t0) * 1000, phase);
        context.logger().log(LogLevel::info, line);
    }
    return true;
}

// Asks for the canvas directly and not through context(), so owed sizes still go out when an
// overview or a space switch is what ends the session. Without a canvas the list is kept.
void ResizeSessions::flushOwed() {
    WindowManager& wm = manager_;
    const auto& running = wm.resizeSession();
    if (!running || running->owed.empty()) return;
    const auto placed = wm.canvasAndDisplay(running->key);
    if (!placed || !placed->first) return;
    AXClient& ax = wm.context().axClient();
    const auto tiled = placed->first->tiledWindows();
    for (const auto& write : running->owed) {
        const auto window = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == write.wid; });
        if (window == tiled.end()) continue;
        ax.setSize((*window)->element, write.size);
        (*window)->echoSuppressUntil = uptime() + echoSeconds;
    }
    // Cleared after the loop, which iterates the stored list itself. Sizes of windows no longer
    // tiled are dropped along with the rest.
    wm.mutateResizeSession([](std::optional<ResizeSession>& session) {
        session->owed.clear();
        return true;
    });
}

// Rebuilds the edge zone from the session so the cue follows the column as drawn, and hides the
// cue when the dragged window has lost its host.
void ResizeSessions::refreshHandleCue(const ResizeSession& session) {
    const auto host = manager_.model.tileHosts.host(session.wid);
    if (!host) {
        manager_.hideDragCueAndTint();
        return;
    }
    ChordDragController::EdgeZone zone;
    zone.wid = session.wid;
    zone.leading = session.leading;
    zone.vertical = session.vertical;
    manager_.handleResizeTargetChanged(zone);
}

}  // namespace kestrune
