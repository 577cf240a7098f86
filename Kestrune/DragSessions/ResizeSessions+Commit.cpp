/*
 * Ends a resize session in one of two ways: committed after the release, or cancelled with a
 * reason. Both paths first write the sizes still owed, copy the session, and clear it through
 * endPresentation, so the later steps work from the copy. A commit waits for the window server to
 * agree with the hosts, learns the sizes the applications really took, then packs the canvas and
 * applies the layout. A cancel reads the real sizes back into the hosts and leaves placement to a
 * scheduled settle. Both close the layout edit that the session's start opened.
 */
#include "Kestrune/DragSessions/ResizeSessions.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kestrune {

namespace {

std::shared_ptr<ManagedWindow> tiledWindowWithID(const Canvas& canvas, WindowNumber wid) {
    for (const auto& window : canvas.tiledWindows())
        if (window->windowID == wid) return window;
    return nullptr;
}

std::string growthText(double growth) {
    // A leading-edge travel of nothing is a negated zero, which reads "0" too.
    if (growth == 0) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%g", growth);
    return text;
}

}  // namespace

// Can be called again for the same session: from a landed flight and from the settle retry below.
// An id that no longer matches, an unreleased session or a flight under way makes it return
// without effect.
void ResizeSessions::commit(std::uint64_t id) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    {
        const auto& running = wm.resizeSession();
        if (!running || running->id != id || !running->released || running->flight) return;
        if (running->pending) {
            // The last pointer position may still wait behind the throttle. Forcing the tick skips
            // the owed pacing, and the session must be looked up again afterwards because the tick
            // may have cancelled it.
            tick(true);
            const auto& after = wm.resizeSession();
            // A flight the forced tick started commits again when it lands.
            if (!after || after->id != id || after->flight) return;
        }
    }
    // The hosts already carry the narrower sizes drawn last, so these must reach the applications
    // before the settle check compares the two.
    flushOwed();
    const double now = uptime();
    wm.mutateResizeSession([&](std::optional<ResizeSession>& session) {
        // Set on the first attempt only. Retries run this method from the top, and a fresh time on
        // each would keep settleLimit from ever being reached.
        if (!session->settleBegan) session->settleBegan = now;
        return true;
    });
    const ResizeSession session = *wm.resizeSession();
    for (WindowNumber wid : session.windows) {
        const auto host = wm.model.tileHosts.host(wid);
        if (!host) continue;
        const auto bounds = wm.windowServerBounds(wid);
        if (!bounds) continue;
        if (std::abs(bounds->width() - host->native.width()) <= settleTolerance &&
            std::abs(bounds->height() - host->native.height()) <= settleTolerance)
            continue;
        // One window out of tolerance is enough to put off the whole commit. Once settleLimit has
        // passed, the loop stops and the commit goes on with whatever sizes the windows have.
        if (now - *session.settleBegan < settleLimit) {
            afterForSession(commitRetry, id, [id](WindowManager& manager) { manager.commitResizeSession(id); });
            return;
        }
        break;
    }

    // Begins with every enlisted window and loses each one whose frame is read below. What remains
    // is left out of the recovery record in finishLayoutEdit.
    std::set<WindowNumber> unread(session.windows.begin(), session.windows.end());
    endPresentation(session);
    const auto placed = wm.canvasAndDisplay(session.key);
    // With no canvas to lay out, or tiling paused, no frame is read, so all the session's windows
    // stay in unread. The suppression begun in enlist still has to end here.
    if (wm.tileHosting.tilingPaused || !placed || !placed->first) {
        wm.endGestureSuppression(dragSuppressionKey(session.key));
        finishLayoutEdit(session, unread);
        return;
    }
    Canvas& canvas = *placed->first;
    const DisplayInfo& display = placed->second;
    const Axis axis = display.mainAxis;
    AXClient& ax = context.axClient();
    for (WindowNumber wid : session.windows) {
        auto host = wm.model.tileHosts.host(wid);
        const auto window = tiledWindowWithID(canvas, wid);
        if (!host || !window) continue;
        const auto frame = ax.readFrame(window->element);
        if (!frame) continue;
        unread.erase(wid);
        // A frame that differs only in position leaves the width and limits alone; the host update
        // further down still records it.
        if (!(*frame == host->native) && !(frame->size == host->native.size)) {
            const double r = axis.mainExtent(*frame);
            const double q = axis.mainExtent(host->native);
            window->requestedWidth = r;
            // The real extent overrules limits it contradicts. Say the column was 500, the window
            // reads 620, its maximum was 600 and its minimum 400: the maximum is dropped, and if
            // 120 and 220 both exceed readBackMargin, 620 becomes the new minimum.
            if (window->maxMain && *window->maxMain < r) window->maxMain.reset();
            if (window->minMain && *window->minMain > r) window->minMain.reset();
            // The application would not shrink to its column: learn its minimum.
            if (r > q + readBackMargin &&
                ((!window->minMain && r > 1) || (window->minMain && r > *window->minMain + readBackMargin)))
                window->minMain = r;
        }
        if (!(*frame == host->native)) {
            // The host is a copy, so the change counts only once stored. The presented origin is
            // kept, since the layout applied below decides where the column goes.
            host->native = *frame;
            host->presented.size = frame->size;
            wm.model.tileHosts.store(*host);
        }
        wm.thumbnailCache().remove(wid);
        wm.captureTasks().cancel(wid);
    }
    returnMoved(session);
    const auto config = currentLayoutConfiguration(wm.settings());
    pack(canvas, config, context.logger());
    // Lanes may have been switched off during the drag; the offset then belongs to the canvas as a
    // whole.
    const std::optional<LaneID> lane = session.lane && canvas.lanesEnabled ? session.lane : std::nullopt;
    // Taken after pack, so the offset is clamped against the new widths rather than those before
    // the read back.
    const auto bounds = scrollBounds(canvas, display, lane, config);
    storeOffset(session, canvas, bounds.clamp(stripOffset(session, canvas)));
    wm.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, true, std::nullopt);
    wm.endGestureSuppression(dragSuppressionKey(session.key));
    wm.publishEdgeZones();
    ResizeSessions::updateEveryDimPanel(wm);
    const auto focused = canvas.focusedWindow();
    context.logger().log(LogLevel::info, "edge-drag: session committed wid=" + std::to_string(session.wid) +
                                             " neighbor=" + std::to_string(session.neighbor.value_or(0)) +
                                             " growth=" + growthText(session.growth.value_or(0)) +
                                             " late=" + std::to_string(session.lateSizes) +
                                             " focus=" + std::to_string(focused ? focused->windowID : 0));
    finishLayoutEdit(session, unread);
}

// The owed sizes go out while the session still exists, because flushOwed finds them there.
// Without a session the rest does nothing, so a repeated cancel is harmless.
void ResizeSessions::cancel(std::string_view reason) {
    WindowManager& wm = manager_;
    flushOwed();
    if (!wm.resizeSession()) return;
    const ResizeSession session = *wm.resizeSession();
    endPresentation(session);
    returnMoved(session);
    readBackSizes(session);
    wm.context().logger().log(LogLevel::info, "edge-drag: session cancelled wid=" + std::to_string(session.wid) +
                                                  " reason=" + std::string(reason));
    // Told only while the drag is still held; after the release there is no gesture left to call
    // off.
    if (!session.released && wm.collaborators.onResizeSessionCancelled) wm.collaborators.onResizeSessionCancelled();
    std::weak_ptr<WindowManager> weak = wm.weak_from_this();
    // Runs on a later turn of the main queue, and the weak pointer lets the manager go away before
    // then.
    wm.context().host().mainQueue().async([weak] {
        if (const auto self = weak.lock()) self->publishEdgeZones();
    });
    wm.scheduleDragSettle(session.key, std::nullopt, cancelSettleDelay);
    // The widths of the last drawn frame stay in the model: the checkpoint
    // takes them, every window of the edit included (no frame is read back).
    wm.endLayoutEdit(session.recoveryBefore);
}

void ResizeSessions::readBackSizes(const ResizeSession& session) {
    // A frame is drawn at its sizes once they land or their wait is over, so
    // a size its application would not take (past its maximum, say) is drawn
    // all the same. The hosts take the sizes the windows really have, so the
    // settle's placement writes them again rather than only moving containers.
    WindowManager& wm = manager_;
    const auto placed = wm.canvasAndDisplay(session.key);
    if (!placed || !placed->first) return;
    for (WindowNumber wid : session.windows) {
        auto host = wm.model.tileHosts.host(wid);
        const auto window = tiledWindowWithID(*placed->first, wid);
        // The element must match as well as the number, so a host is not given the size of a
        // different window element. Unlike commit, this learns no minimum and drops no limits.
        if (!host || !window || !(window->element == host->element)) continue;
        const auto frame = wm.context().axClient().readFrame(window->element);
        if (!frame || frame->size == host->native.size) continue;
        host->native.size = frame->size;
        host->presented.size = frame->size;
        wm.model.tileHosts.store(*host);
    }
}

void ResizeSessions::endPresentation(const ResizeSession& session) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    // Cleared before anything else: timers set through afterForSession check for the session and
    // its id, so those still queued now do nothing.
    wm.setResizeSession(std::nullopt);
    // Paused rather than destroyed, because the next session starts the same ticker again.
    if (wm.drag.resizeRefresh) wm.drag.resizeRefresh->pause();
    wm.hideDragCueAndTint();
    SpaceMover& mover = context.spaceMover();
    for (WindowNumber wid : session.windows) {
        auto host = wm.model.tileHosts.host(wid);
        if (!host) continue;
        host->resizing = false;
        wm.model.tileHosts.store(*host);
        // During the session the container shows only its column. This gives back the full shape,
        // or the clip where the host has none.
        const Rect shape = host->shape.value_or(host->clip);
        mover.withRegistry([&](TileTransforms& registry) {
            if (mover.unpinEmptyClip(host->space, registry, false)) mover.setShape(host->space, shape);
            return true;
        });
    }
    context.host().graphics().setCursor(CursorKind::arrow);
}

// Gives windows that were moved natively to make room for growth the position StackLayout derives
// from their real frame. Nothing is moved during an overview or a space switch, or when the
// session's space is not the current one on its display.
void ResizeSessions::returnMoved(const ResizeSession& session) {
    WindowManager& wm = manager_;
    ProcessContext& context = wm.context();
    if (session.moved.empty() || wm.tileHosting.tileOverviewHeld || wm.zoomOverviewActive() ||
        wm.tileSpaceSwitches().count(session.key.displayUUID))
        return;
    const auto placed = wm.canvasAndDisplay(session.key);
    if (!placed || !placed->first) return;
    const auto current = context.skyLight().managedDisplayCurrentSpace(session.key.displayUUID);
    if (!current || *current != session.key.spaceID) return;
    const Rect& visible = placed->second.visibleFrame;
    for (WindowNumber wid : session.moved) {
        auto host = wm.model.tileHosts.host(wid);
        if (!host || !host->admitted || host->hidden || !(host->key == session.key)) continue;
        const auto window = tiledWindowWithID(*placed->first, wid);
        if (!window || !(window->element == host->element)) continue;
        const auto frame = context.axClient().readFrame(window->element);
        if (!frame) continue;
        // Kept before the native frame is replaced, so the transform is also renewed when the
        // window had shifted by itself and needs no move here.
        const Point old = host->native.origin;
        host->native = *frame;
        const Rect target = StackLayout::nativeFrame(*frame, visible);
        if (std::abs(target.minX() - frame->minX()) > changeThreshold ||
            std::abs(target.minY() - frame->minY()) > changeThreshold) {
            std::optional<Point> origin;
            context.skyLight().withNestedUpdateHold([&] { origin = moveNatively(*host, *window, target.origin); });
            // When the move gives no position back, the origin read just before stays in the host.
            if (origin) host->native.origin = *origin;
        }
        if (!(host->native.origin == old))
            context.spaceMover().setTransform(
                host->space, AffineTransform::translation(host->native.minX() - host->presented.minX(),
                                                          host->native.minY() - host->presented.minY()));
        wm.model.tileHosts.store(*host);
    }
}

// Closes the edit with the canvases recorded at its start, minus the windows whose real frames are
// unknown.
void ResizeSessions::finishLayoutEdit(const ResizeSession& session, const std::set<WindowNumber>& unread) {
    std::vector<LayoutRecovery::Canvas> before;
    const std::set<std::uint32_t> excluded(unread.begin(), unread.end());
    for (const auto& canvas : session.recoveryBefore) before.push_back(canvas.excludingWindows(excluded));
    manager_.endLayoutEdit(before);
}

}  // namespace kestrune
