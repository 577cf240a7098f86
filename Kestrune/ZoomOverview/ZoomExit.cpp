// Leaving the overview: every container put back as entry found it (or, on a
// hand-off, unscaled where the last frame showed it), what entry revealed
// hidden again, the result read back, containers that would not restore
// handed back to the window server, the rest of the program out of overview
// mode, and the completion run now or once held keys are released.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kestrune {

namespace {

// Delay given to the refresh that picks up a lane board left pending while the overview was open.
constexpr double laneBoardRefreshDelay = 0.15;

}  // namespace

// Restores the containers in a fixed order: hide what entry revealed, write transforms and clips,
// read them back, deal with those that did not take, and only then clear the session and run the
// completion.
void ZoomOverviewDriver::exit(std::string_view reasonText, ZoomExitOptions options) {
    // An owned copy, because `finish` captures the reason and may run after the caller's text is
    // gone.
    const std::string reason(reasonText);
    // Callers' orderings (the hand-back on quit, display changes) are watched through the step record.
    note("exitZoom " + reason);
    // Done before the session test, so that an exit during a deferred entry withdraws that entry
    // too.
    cancelPendingActivation();
    auto& act = manager_.zoomOverview.activation;
    if (!manager_.zoom) {
        // No session is open, but an earlier exit may still be waiting for held keys. It is ended
        // now with `released` false. The local copy keeps the callable alive should the call clear
        // the stored one.
        if (act.zoomKeyReleaseFinish) {
            const auto finish = act.zoomKeyReleaseFinish;
            finish(false, false);
        }
        return;
    }
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    auto& hosts = manager_.model.tileHosts;
    // A full copy, since `manager_.zoom` is cleared below while the log line and the completion
    // still need the session.
    const ZoomSession s = *manager_.zoom;
    if (s.ticker) s.ticker->stop();
    const double start = context.host().processInfo().uptime();

    // Only windows still in the space they had at entry are restored. With 5 saved, one closed and
    // one moved to another space, 3 are kept and 2 counted as skipped.
    std::vector<ZoomSession::Saved> kept;
    for (const auto& [window, entry] : s.saved)
        if (const auto host = hosts.find(window); host != hosts.end() && host->second.space == entry.space)
            kept.push_back(entry);
    const std::size_t skipped = s.saved.size() - kept.size();

    // Both stay empty without a hand-off, which makes the lookups below fall through to the saved
    // transforms.
    std::map<std::uint32_t, Rect> placed;
    std::set<std::uint32_t> observed;
    if (options.handoff) {
        const auto take = [&](const ZoomOverview::Placed& p) {
            placed.emplace(p.id, p.frame);
            // Stacked windows count as observed wherever they lie; others only if their frame
            // meets the display. Observed windows are not hidden again.
            const auto entry = s.saved.find(p.id);
            if ((entry != s.saved.end() && entry->second.stack) || p.frame.intersects(s.displayFrame))
                observed.insert(p.id);
        };
        for (const auto& p : s.layout.items) take(p);
        for (const auto& p : s.layout.hidden) take(p);
    }

    // A space is hidden again only if it was hidden at entry, the model still marks it so, and the
    // hand-off does not leave it on view. This precedes the transform writes, so its return to
    // full size is not seen.
    std::vector<SpaceId> rehide;
    for (const auto& entry : kept)
        if (entry.wasHidden && hosts.at(entry.wid).hidden && !observed.count(entry.wid)) rehide.push_back(entry.space);
    if (!rehide.empty()) mover.hideSpaces(rehide);

    std::map<std::uint32_t, AffineTransform> written;
    std::set<std::uint32_t> clipFailed;
    for (const auto& entry : kept) {
        context.hostGlide().stopGlide(entry.space);
        const auto frame = placed.find(entry.wid);
        // On a hand-off the container keeps the frame's origin but loses its scale. A native x of
        // 500 and a frame at 120 give a translation of 380, which shows the window at 500 - 380 =
        // 120.
        const AffineTransform t =
            frame != placed.end()
                ? AffineTransform::translation(entry.native.x - frame->second.minX(), entry.native.y - frame->second.minY())
                : entry.transform;
        written[entry.wid] = t;
        TileHost& host = hosts.at(entry.wid);
        manager_.muteOcclusionNotifications(host, "zoom exit",
                                            Rect{Point{entry.native.x - t.tx, entry.native.y - t.ty}, host.native.size});
        if (std::isfinite(t.tx) && std::isfinite(t.ty)) mover.setTransform(entry.space, t);
        TileHost& live = hosts.at(entry.wid);
        const auto zoomShape = s.shapes.find(entry.wid);
        // After a hand-off a stack keeps the clip the overview gave it, and the model takes it
        // over only if the write succeeds. Otherwise the model's shape is written, or its plain
        // clip if it has none.
        if (options.handoff && entry.stack && zoomShape != s.shapes.end()) {
            if (writeShape(entry.space, zoomShape->second)) live.shape = zoomShape->second;
            else clipFailed.insert(entry.wid);
        } else if (entry.stack || live.shape) {
            if (!writeShape(entry.space, live.shape.value_or(live.clip))) clipFailed.insert(entry.wid);
        }
    }

    // Checked in a separate pass after all writes, against the transforms recorded in `written`
    // and the failed clips.
    std::vector<ZoomSession::Saved> mismatched;
    for (const auto& entry : kept)
        if (restoreMismatched(entry, clipFailed, written)) mismatched.push_back(entry);
    const auto isMismatched = [&](std::uint32_t wid) {
        return std::any_of(mismatched.begin(), mismatched.end(), [&](const auto& m) { return m.wid == wid; });
    };
    // The model follows the hand-off only for containers that passed the check. The origin comes
    // from the frame but the size is the native one, because the scale is gone.
    if (options.handoff) {
        for (const auto& entry : kept) {
            const auto frame = placed.find(entry.wid);
            if (isMismatched(entry.wid) || frame == placed.end()) continue;
            TileHost& host = hosts.at(entry.wid);
            host.presented = Rect{frame->second.origin, host.native.size};
            if (observed.count(entry.wid) && entry.wasHidden) {
                host.hidden = false;
                host.stackHidden = false;
            }
        }
    }
    // Mismatched containers that are no longer hosted count as released; those still hosted are
    // hidden, so none stays on screen at a wrong scale. With 3 mismatched and 2 still hosted, 1
    // was released.
    std::vector<ZoomSession::Saved> stillHostedList;
    for (const auto& entry : mismatched)
        if (stillHosted(entry)) stillHostedList.push_back(entry);
    const std::size_t released = mismatched.size() - stillHostedList.size();
    const auto unconfirmed = manager_.rehideRevealedSpaces(stillHostedList);
    for (const auto& entry : stillHostedList) {
        if (auto host = hosts.find(entry.wid); host != hosts.end()) {
            host->second.shape.reset();
            host->second.hidden = true;
            host->second.stackHidden = true;
        }
        manager_.backOffUnconfirmedPlacement(entry.wid, unconfirmed.count(entry.wid)
                                                            ? "zoom exit unresolved, hide unconfirmed"
                                                            : "zoom exit unresolved, hidden");
    }

    // Cleared before the listeners are told, so they already find no session when called.
    manager_.zoom.reset();
    if (manager_.collaborators.onZoomChanged) manager_.collaborators.onZoomChanged(false);
    if (manager_.refreshing.pendingLaneBoards.count(s.key)) manager_.scheduleRefresh(false, false, laneBoardRefreshDelay);
    char line[512];
    std::snprintf(line, sizeof line,
                  "zoom: exit reason=%s restored=%d mismatched=%d released=%d skipped=%d rehidden=%d clipFailed=%d "
                  "hiddenUnconfirmed=%d ms=%.1f focus=%s handoff=%d scale=%.3f",
                  reason.c_str(), static_cast<int>(kept.size() - mismatched.size()),
                  static_cast<int>(mismatched.size()), static_cast<int>(released), static_cast<int>(skipped),
                  static_cast<int>(rehide.size()), static_cast<int>(clipFailed.size()),
                  static_cast<int>(unconfirmed.size()), (context.host().processInfo().uptime() - start) * 1000,
                  options.focus ? std::to_string(*options.focus).c_str() : "none", options.handoff ? 1 : 0,
                  s.camera.scale);
    log(line);
    // While tiling is paused, the border and minimap stay suspended.
    if (!manager_.tileHosting.tilingPaused) {
        if (const auto& border = manager_.collaborators.border) border->suspended = false;
        if (const auto& minimap = manager_.collaborators.minimap) {
            // Leaving suspension stores the flag and nothing else.
            minimap->setSuspended(false);
            minimap->applyAlwaysShow();
        }
    }
    if (options.resumeTransitions) manager_.desktopTransition().setSuspended(false);
    const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    context.host().mainQueue().async([weak] {
        if (const auto self = weak.lock()) self->publishEdgeZones();
    });

    // The flag is shared because `finish` is copied: the activation state and the key-release
    // callback may each hold one, and all copies must see the same flag.
    auto once = std::make_shared<bool>(false);
    auto finish = [weak, once, s, completion = std::move(options.completion), reason, focus = options.focus,
                   activate = options.activate](bool released, bool) {
        finishExit(released, weak, once, s, completion, reason, focus, activate);
    };
    ZoomInputPanel* input = s.overlay ? s.overlay->input.get() : nullptr;
    // With keys still down, the overlay disappears at once but the completion waits. While
    // `zoomKeyReleaseFinish` is set, `enter` refuses a new session.
    if (options.waitForKeyRelease && input && !input->heldKeys.empty()) {
        input->pendingKey.reset();
        s.overlay->orderOutPlain();
        act.zoomKeyReleaseFinish = finish;
        input->runWhenKeysReleased([finish](bool released) { finish(released, released); });
        return;
    }
    finish(true, true);
}

// Ends the overview when the desktop's tiled windows differ from those at entry. Sets are
// compared, so reordering does not matter: 4, 7 against 7, 4 stays open, while an added 9 closes
// it.
void ZoomOverviewDriver::checkMembership(const Canvas& canvas) {
    if (!manager_.zoom || manager_.zoom->key != canvas.key) return;
    // The windows' own hidden marks, not their applications': a hide not yet
    // reconciled ends the overview at the next apply.
    std::set<std::uint32_t> ids;
    for (const auto& window : canvas.tiledWindows()) ids.insert(window->windowID);
    if (ids != manager_.zoom->ids) manager_.exitZoom("membership");
}

}  // namespace kestrune
