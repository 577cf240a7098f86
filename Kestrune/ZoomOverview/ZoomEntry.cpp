// Opening the overview on the display under the pointer: the refusals that
// change nothing, the board of the desktop's hosted windows, the overlay and
// keyboard, every container made ready for scaling, and the rest of the
// program switched into overview mode.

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

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace kestrune {

namespace {

// Tolerances for reading container transforms back. Matrix terms within 0.001 of the identity
// count as unscaled, and a shift below half a point on both axes counts as no shift.
constexpr double pureTranslationSlack = 0.001;
constexpr double offsetSlack = 0.5;

// Looks only at the scale and shear terms; `tx` and `ty` may hold anything, so callers still have
// to check them for finite values.
bool isPureTranslation(const AffineTransform& t) {
    return std::abs(t.a - 1) < pureTranslationSlack && std::abs(t.d - 1) < pureTranslationSlack &&
           std::abs(t.b) < pureTranslationSlack && std::abs(t.c) < pureTranslationSlack;
}

std::string zoomRectText(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f,%.1f", r.minX(), r.minY(), r.width(), r.height());
    return text;
}

// Counts distinct lanes among the shown items only. Windows listed in `layout.hidden` do not add
// to it.
std::size_t laneCount(const ZoomOverview::Layout& layout) {
    std::set<std::string> lanes;
    for (const auto& item : layout.items) lanes.insert(item.lane.raw);
    return lanes.size();
}

}  // namespace

// Turns the hosted windows into board items. The three spans run in parallel by index, so entry
// `i` of each must describe the same window; the shortest one sets how many items come out.
std::vector<ZoomOverview::Item> ZoomOverviewDriver::boardItems(std::span<const std::shared_ptr<ManagedWindow>> windows,
                                                               std::span<const TileHost> hosts,
                                                               std::span<const Point> offsets, const Canvas& canvas,
                                                               bool stacks, ZoomLaneAlignmentToken alignment,
                                                               double laneBase) {
    std::vector<ZoomOverview::Item> items;
    const std::size_t n = std::min({windows.size(), hosts.size(), offsets.size()});
    // With fewer than two lanes in the order, every window goes to the default lane, as does a
    // window that has no entry in `laneOf`.
    const bool lanes = canvas.lanesEnabled && canvas.laneOrder.size() >= 2;
    for (std::size_t i = 0; i < n; ++i) {
        const ManagedWindow& window = *windows[i];
        const Point offset = offsets[i];
        ZoomOverview::Item item;
        item.id = window.windowID;
        item.lane = LaneID::defaultLane();
        if (lanes)
            if (const auto lane = canvas.laneOf.find(window.windowID); lane != canvas.laneOf.end()) item.lane = lane->second;
        // `presented` is where the model believes the window is; the offset moves it to where the
        // container really shows it.
        item.board = hosts[i].presented.offsetBy(offset.x, offset.y);
        // A stacked window carries its column's viewport, scroll offset and content. The viewport
        // takes the same shift as the window, or the two would drift apart. A stack whose frame is
        // missing or not hosted is treated as a plain window.
        if (stacks && canvas.lanesEnabled && !canvas.stackOf.empty()) {
            if (const auto stack = canvas.stackOf.find(window.windowID); stack != canvas.stackOf.end()) {
                const auto frame = canvas.stackFrames.find(stack->second);
                if (frame != canvas.stackFrames.end() && frame->second.hosted)
                    item.column = ZoomOverview::Column{frame->second.viewport.offsetBy(offset.x, offset.y),
                                                       frame->second.offset, frame->second.content, stack->second};
            }
        }
        // Keeps a lane's scroll in the board, measured from `laneBase` and without the shift
        // already added to the item. A lane scrolled to 300 with a base of 100 and an offset of 20
        // gets 300 - 100 - 20 = 180.
        if (stacks && alignment != ZoomLaneAlignmentToken::none)
            item.laneOffset = laneScroll(item.lane, canvas) - laneBase - offset.x;
        items.push_back(std::move(item));
    }
    return items;
}

// Finds how far each container really sits from its modelled place. A container shows its window
// at native origin minus translation: native x 100 with `tx` 30 is seen at 70, and if the model
// says 50 the offset is 20.
std::vector<Point> ZoomOverviewDriver::containerOffsets(std::span<const TileHost> hosts,
                                                        std::span<const AffineTransform> transforms) {
    std::vector<Point> offsets;
    const std::size_t n = std::min(hosts.size(), transforms.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TileHost& host = hosts[i];
        const AffineTransform& t = transforms[i];
        // A scaled, non-finite or negligible reading leaves the offset at zero, but it is still
        // pushed so that the result stays parallel to `hosts`.
        Point offset;
        if (isPureTranslation(t)) {
            const double dx = host.native.minX() - t.tx - host.presented.minX();
            const double dy = host.native.minY() - t.ty - host.presented.minY();
            if (std::isfinite(dx) && std::isfinite(dy) && (std::abs(dx) >= offsetSlack || std::abs(dy) >= offsetSlack))
                offset = {dx, dy};
        }
        offsets.push_back(offset);
    }
    return offsets;
}

// Lists the windows whose offset is not exactly zero. `containerOffsets` has already flattened
// small differences to zero, so no second tolerance is needed here.
std::vector<std::uint32_t> ZoomOverviewDriver::displacedWindows(std::span<const TileHost> hosts,
                                                                std::span<const Point> offsets) {
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < std::min(hosts.size(), offsets.size()); ++i)
        if (offsets[i] != Point{}) ids.push_back(hosts[i].windowID);
    return ids;
}

// Picks the spaces that were hidden at entry and may now be shown. The window must still be
// admitted in the same space, and its application must be running and not hidden; otherwise the
// overview would bring up something the user had hidden.
std::vector<SpaceId> ZoomOverviewDriver::revealedSpaces(std::span<const ZoomSession::Saved> saved) {
    std::vector<SpaceId> spaces;
    Workspace& workspace = manager_.context().host().workspace();
    for (const auto& entry : saved) {
        if (!entry.wasHidden) continue;
        const auto host = manager_.model.tileHosts.host(entry.wid);
        if (!host || host->space != entry.space || !host->admitted) continue;
        const auto app = workspace.application(host->pid);
        if (app && !app->terminated && !app->hidden) spaces.push_back(entry.space);
    }
    return spaces;
}

// A window whose application the workspace does not know counts as visible, the same reading
// `enter` uses when it filters the tiled windows.
bool ZoomOverviewDriver::appsAllVisible(std::span<const std::shared_ptr<ManagedWindow>> windows) {
    Workspace& workspace = manager_.context().host().workspace();
    for (const auto& window : windows)
        if (const auto app = workspace.application(window->pid); app && app->hidden) return false;
    return true;
}

// Marks this display's hosts that have a desktop copy, or one pending, as hidden. The space itself
// is hidden only while the mover's gate is open, but the model mark is set either way.
void ZoomOverviewDriver::hideCopiedHosts(const std::string& displayUUID) {
    SpaceMover& mover = manager_.context().spaceMover();
    for (auto& [window, host] : manager_.model.tileHosts) {
        if (host.key.displayUUID != displayUUID || !(host.desktopCopy || host.desktopCopyPending)) continue;
        if (mover.tileHostGate()) {
            const SpaceId spaces[] = {host.space};
            mover.hideSpaces(spaces);
        }
        host.hidden = true;
    }
}

// Returns false with the reason in `lastActionNote` when entry is refused or abandoned. True means
// either that the overview is open or that it waits for this program to become active, so a caller
// must not take true as proof that a session exists.
bool ZoomOverviewDriver::enter(bool fitAll, std::optional<ZoomRestoreTarget> target, std::function<void()> after) {
    ProcessContext& context = manager_.context();
    Host& host = context.host();
    SpaceMover& mover = context.spaceMover();
    auto& act = manager_.zoomOverview.activation;
    const auto refuse = [&](std::string text) {
        manager_.notes.lastActionNote = std::move(text);
        return false;
    };
    // The previous exit has not run its completion yet. Starting a session now would mix its keys
    // with those still held from the last one.
    if (act.zoomKeyReleaseFinish) return refuse("zoom keyboard release pending");
    if (act.zoomHandoff) {
        const Pid pid = act.zoomHandoff->pid;
        const auto app = host.workspace().application(pid);
        // The process that was given focus has ended. The follow record and restore target are
        // dropped only if they name the same process; left alone, they would send focus back to an
        // application that is gone.
        if (!app || app->terminated) {
            if (act.zoomActivationFollow && act.zoomActivationFollow->app.pid == pid) act.zoomActivationFollow.reset();
            if (act.zoomRestoreTarget && act.zoomRestoreTarget->app.pid == pid) act.zoomRestoreTarget.reset();
            act.zoomHandoff.reset();
        }
    }
    // Once the hand-off has been seen to activate, a changed focus pin generation means focus has
    // moved on since, so the record no longer holds entry back.
    if (act.zoomHandoff && !act.zoomHandoff->awaitingActivation &&
        act.zoomHandoff->generation != manager_.focus.focusPinGeneration)
        act.zoomHandoff.reset();
    if (manager_.tileHosting.tilingPaused || !manager_.tileHostingAvailable())
        return refuse("zoom needs container hosting (macOS 27)");
    const auto display = DisplayInfo::underPointer(context.displayModel());
    const auto found = display ? manager_.currentCanvas(*display) : std::nullopt;
    if (!found) return refuse("no canvas");
    Canvas& canvas = *found->first;
    if (manager_.tileHosting.tileOverviewHeld || manager_.desktopTransition().isRunning(display->uuid))
        return refuse("a Desktop transition or Mission Control is in progress");
    // Both calls come before the test, so a chord drag refuses entry only if it is still there
    // afterwards.
    manager_.clearChordDrag(true);
    manager_.cancelChordDrag("zoom");
    if (manager_.chordDrag() || manager_.drag.nativeEdgeDrag || manager_.drag.nativeChordShift)
        return refuse("a window drag is in progress");

    // Windows of hidden applications stay off the board and do not count towards the container
    // check below.
    std::vector<std::shared_ptr<ManagedWindow>> visible;
    for (const auto& window : canvas.tiledWindows()) {
        const auto app = host.workspace().application(window->pid);
        if (!(app && app->hidden)) visible.push_back(window);
    }
    if (visible.empty()) return refuse("no tiled windows");
    std::vector<TileHost> hosts;
    // A container counts only if it is admitted and belongs to this very canvas. One window short
    // is enough to refuse: with 5 visible and 4 hosted the note begins "1 of 5".
    for (const auto& window : visible)
        if (const auto tile = manager_.model.tileHosts.host(window->windowID); tile && tile->admitted && tile->key == canvas.key)
            hosts.push_back(*tile);
    // Every refusal up to the board's fit is checked before the display's
    // desktop copies are taken back, so that none of them changes the layout.
    if (hosts.size() < visible.size())
        return refuse(std::to_string(visible.size() - hosts.size()) + " of " + std::to_string(visible.size()) +
                      " window(s) not in a container yet");
    const double start = host.processInfo().uptime();
    const Rect& visibleFrame = display->visibleFrame;
    const bool stacks = display->mainAxis == Axis::horizontal;
    const ZoomLaneAlignmentToken alignment = manager_.settings().zoomLaneAlignment();
    // With the current-row alignment the active lane's scroll is the zero point, so that lane
    // keeps its place and the others are measured against it. Other alignments use 0.
    const double laneBase =
        alignment == ZoomLaneAlignmentToken::currentRow ? laneScroll(canvas.activeLane(), canvas) : 0;
    // The trial board assumes that no container is displaced. It needs no transforms, so it can
    // decide a refusal before anything is touched; the real offsets come into a second board
    // further down.
    const std::vector<Point> zeros(hosts.size());
    const auto firstBoard =
        board(boardItems(visible, hosts, zeros, canvas, stacks, alignment, laneBase), visibleFrame);
    if (!firstBoard) return refuse("board does not fit the display");
    // If the whole board would already be drawn at the hand-off scale or larger, zooming out gains
    // nothing. An explicit request to fit everything skips this test.
    if (!fitAll && firstBoard->fitScale() >= handoffFit) return refuse("the whole board already fits the display");
    manager_.revokeFocusDesktopCopies("zoom overview", display->uuid, std::nullopt, std::nullopt);
    hideCopiedHosts(display->uuid);

    // The application to return to is taken from the caller first, then from what `returnTarget`
    // finds now, and last from the target already remembered.
    std::optional<ZoomRestoreTarget> back = target;
    if (!back) back = returnTarget(std::nullopt);
    if (!back) back = act.zoomRestoreTarget;
    // A waiting request is left as it is: this call's target and `after` are not merged into it.
    if (act.pendingZoomActivation) {
        manager_.notes.lastActionNote = "opening overview";
        return true;
    }
    // The overlay needs the keyboard, so the program must be active and no hand-off outstanding.
    // The request keeps the canvas key, so the later entry can tell whether the display still
    // shows the same desktop.
    if (!ownApplicationActive() || act.zoomHandoff) {
        requestActivation(fitAll, canvas.key, back, std::move(after));
        manager_.notes.lastActionNote = "opening overview";
        return true;
    }
    const std::optional<RunningApp> previousApp = back ? std::optional(back->app) : std::nullopt;
    const std::optional<std::uint32_t> previousWindow = back ? back->windowID : std::nullopt;

    const auto cameraFor = [&](const ZoomOverview::Board& b) {
        return fitAll ? ZoomOverview::fitCamera(b, visibleFrame) : ZoomOverview::Camera::home(visibleFrame);
    };
    // The overlay is created with the trial board's layout, before any container is changed, so
    // failing to get a panel costs nothing but a note.
    auto made =
        manager_.makeZoomOverlay(*display, ZoomOverview::place(*firstBoard, cameraFor(*firstBoard), visibleFrame));
    const SpaceId overlaySpace = made.first;
    const std::shared_ptr<ZoomOverlayPanel> panel = std::move(made.second);
    if (!panel) return refuse("zoom overlay Space unavailable");
    // From here on a failure has an overlay space, and soon the keyboard, to give back. `refuse`
    // is no longer enough, and each early return goes through `abandonEntry` with the application
    // and window to restore.
    const auto abandon = [&](const std::string& text) {
        return abandonEntry(text, overlaySpace, panel, *display, previousApp, previousWindow);
    };
    if (!manager_.hostZoomOverlay(*panel, overlaySpace)) return abandon("zoom overlay could not be hosted");
    // The key handler and the ticker hold the window manager weakly. They can outlive it without
    // keeping it alive, and then do nothing.
    const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    if (panel->input)
        panel->input->onKey = [weak](const ZoomNavigation::Key& key) {
            if (const auto self = weak.lock()) self->zoomKey(key);
        };
    if (!panel->input || !panel->input->activateKeyboard({})) return abandon("zoom keyboard unavailable");
    reserveChords();
    // Every container's empty clip is lifted before any scaling. One refusal abandons the whole
    // entry, since a window still clipped to nothing would leave a gap on the board.
    for (const TileHost& tile : hosts) {
        const bool unpinned = mover.withRegistry(
            [&](TileTransforms& registry) { return mover.unpinEmptyClip(tile.space, registry, false); });
        if (!unpinned) return abandon("empty clip restore refused");
    }
    // Running glides are stopped before the transforms are read below. Otherwise a value could be
    // stale by the time it is saved, and exit would put the container back to a point halfway
    // through a movement.
    for (const TileHost& tile : hosts) {
        if (auto live = manager_.model.tileHosts.find(tile.windowID); live != manager_.model.tileHosts.end())
            manager_.restoreOcclusionNotifications(live->second, "zoom");
        context.hostGlide().stopGlide(tile.space);
    }
    // With glides stopped, containers may rest between two places, so the failures that follow lay
    // the canvas out again before abandoning.
    const auto layOut = [&] { manager_.applyLayout(canvas, *display, {}, false, false, std::nullopt); };
    std::vector<AffineTransform> transforms;
    for (const TileHost& tile : hosts) {
        const auto read = mover.spaceTransform(tile.space);
        if (!read) {
            layOut();
            return abandon("container transform unreadable");
        }
        transforms.push_back(*read);
    }
    // What entry looked at may have moved on since: the live hosts from here.
    for (TileHost& tile : hosts)
        if (const auto live = manager_.model.tileHosts.host(tile.windowID)) tile = *live;
    // Compares the transforms just read with the refreshed hosts. Using the older copies could
    // report a displacement that the model has already taken in.
    const std::vector<Point> offsets = containerOffsets(hosts, transforms);
    // An application may have been hidden since `visible` was collected, and the board would then
    // hold windows that cannot be shown.
    if (!appsAllVisible(visible)) {
        layOut();
        return abandon("window visibility changed");
    }
    // The final board uses the measured offsets. These can make it larger than the trial board, so
    // the fit is tested a second time.
    const auto items = boardItems(visible, hosts, offsets, canvas, stacks, alignment, laneBase);
    const auto measured = board(items, visibleFrame);
    if (!measured) {
        layOut();
        return abandon("board does not fit the display");
    }
    const ZoomOverview::Camera camera = cameraFor(*measured);

    // Records what exit needs to undo the overview: space, transform, hidden mark, native origin
    // and whether the window sits in a stack. Windows with a desktop copy are left out, so exit
    // does not write to their containers.
    std::map<std::uint32_t, ZoomSession::Saved> saved;
    for (std::size_t i = 0; i < std::min({hosts.size(), items.size(), transforms.size()}); ++i) {
        const TileHost& tile = hosts[i];
        if (tile.desktopCopy || tile.desktopCopyPending) continue;
        saved.emplace(tile.windowID,
                      ZoomSession::Saved{tile.windowID, tile.space, transforms[i], tile.hidden, tile.native.origin,
                                         items[i].column && items[i].column->stack.has_value()});
    }
    const auto displaced = displacedWindows(hosts, offsets);
    // Moves the live model to where the containers were found, so that model and board start from
    // the same positions. In the example of 50 with an offset of 20, `presented` becomes 70.
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (offsets[i] != Point{})
            if (auto live = manager_.model.tileHosts.find(hosts[i].windowID); live != manager_.model.tileHosts.end())
                live->second.presented = live->second.presented.offsetBy(offsets[i].x, offsets[i].y);

    // No step from here on returns failure. Everything that can refuse has to stay above this
    // point, because the rest of the program is now told that the overview is on.
    manager_.cancelDragSettle();
    if (manager_.collaborators.onZoomChanged) manager_.collaborators.onZoomChanged(true);
    manager_.desktopTransition().setSuspended(true);
    // Each session gets its own number, which is also handed to the watchdog so that one started
    // for an earlier session can be told apart.
    const int generation = ++manager_.zoomOverview.zoomGeneration;
    auto ticker = std::make_shared<ScrollCadenceTicker>(
        host.displayLink(), host.mainQueue(),
        [weak] {
            if (const auto self = weak.lock()) self->zoomTick();
        },
        &context.operationLabels());

    const double now = host.processInfo().uptime();
    ZoomSession session = ZoomSession::entered(canvas.key, *measured, visibleFrame, display->frameFull, display->screen,
                                               display->displayID, camera, previousApp, previousWindow, now);
    session.saved = std::move(saved);
    // `ids` takes all visible windows, including those left out of `saved`. `checkMembership`
    // compares against this set to notice windows joining or leaving.
    for (const auto& window : visible) session.ids.insert(window->windowID);
    // The focused window is selected only if it was saved, that is, if it has a container the
    // overview handles. Failing that, the first item of the layout is used, and an empty layout
    // leaves the selection as it was created.
    if (const auto focused = canvas.focusedWindow(); focused && session.saved.count(focused->windowID))
        session.selection = focused->windowID;
    else if (!session.layout.items.empty())
        session.selection = session.layout.items.front().id;
    session.overlay = panel;
    session.overlaySpace = overlaySpace;
    session.generation = generation;
    session.ticker = ticker;

    // The latency flag is switched on just for the first `apply` and then set back to its earlier
    // value rather than to false, so a setting made elsewhere survives.
    BenchLatency& latency = context.benchLatency();
    const bool held = latency.offMainOnly();
    latency.setOffMainOnly(true);
    apply(session);
    latency.setOffMainOnly(held);
    // For stacked windows that were displaced, the shape from the first `apply` is recorded in the
    // live model. Exit falls back on the live shape when it rewrites a stack's clip, so the two
    // must agree. Plain windows are skipped.
    for (const std::uint32_t window : displaced) {
        const auto entry = session.saved.find(window);
        const auto shape = session.shapes.find(window);
        if (entry == session.saved.end() || !entry->second.stack || shape == session.shapes.end()) continue;
        if (auto live = manager_.model.tileHosts.find(window); live != manager_.model.tileHosts.end())
            live->second.shape = shape->second;
    }
    session.ticks = 0;
    // The session is published only once it is complete and applied. This is a copy, so later
    // changes to the local `session` would not reach the manager.
    manager_.zoom = session;
    manager_.publishEdgeZones();

    // Stored only after a successful entry, so a refused or abandoned attempt leaves the earlier
    // restore target in place.
    act.zoomRestoreTarget = back;
    act.zoomReactivatePending = false;
    installActivationObservers();
    // Hidden spaces are brought up only after the first `apply` has run. The hosts' `hidden` marks
    // are not changed here, and exit relies on them to know what to hide again.
    std::vector<ZoomSession::Saved> savedList;
    for (const auto& [window, entry] : session.saved) savedList.push_back(entry);
    const auto revealed = revealedSpaces(savedList);
    if (!revealed.empty()) mover.showSpaces(revealed);
    const double elapsedMs = (host.processInfo().uptime() - start) * 1000;

    // The border and minimap are optional collaborators. They stay suspended for the session, and
    // `exit` lifts this unless tiling is paused.
    if (const auto& border = manager_.collaborators.border) {
        border->suspended = true;
        border->cornerRadii.interruptSampling();
        border->hideAll();
    }
    manager_.removeAllStackChrome();
    if (const auto& minimap = manager_.collaborators.minimap) minimap->setSuspended(true);

    // Panel callbacks, selection, watchdog and ticker come after publication, so that whatever
    // they trigger finds the session in `manager_.zoom`.
    installPanelCallbacks(*panel);
    manager_.showZoomSelection(session.selection, *panel);
    scheduleWatchdog(generation, watchdogSeconds);
    manager_.quickJump().setZoomActive(true);
    manager_.refreshQuickJumpLabels();
    startTicker(session);

    const ZoomOverview::Layout& layout = session.layout;
    const bool minimapHidden = manager_.collaborators.minimap && manager_.collaborators.minimap->suspended();
    char line[512];
    // `containers` counts all hosts on the board, while `shown` counts only the spaces that were
    // hidden and have just been revealed. `snprintf` cuts a longer line at the buffer's end.
    std::snprintf(line, sizeof line,
                  "zoom: enter scale=%.3f containers=%d shown=%d lanes=%d ms=%.1f overlay=hosted board=%s "
                  "minimap=%s camera=%s fit=%.3f",
                  layout.scale, static_cast<int>(hosts.size()), static_cast<int>(revealed.size()),
                  static_cast<int>(laneCount(layout)), elapsedMs, zoomRectText(layout.board).c_str(),
                  minimapHidden ? "hidden" : "none", fitAll ? "fit" : "home", measured->fitScale());
    log(line);
    for (const auto& item : layout.items)
        log("zoom: item wid=" + std::to_string(item.id) + " lane=" + item.lane.raw + " drawn=" +
            zoomRectText(item.drawn) + " frame=" + zoomRectText(item.frame));
    std::snprintf(line, sizeof line, "scale %.3f, %d windows, %d lanes", layout.scale, static_cast<int>(hosts.size()),
                  static_cast<int>(laneCount(layout)));
    manager_.notes.lastActionNote = line;
    return true;
}

}  // namespace kestrune
