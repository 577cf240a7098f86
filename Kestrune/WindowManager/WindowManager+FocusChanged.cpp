/*
 * Brings the strips into line with the window the system reports as focused, and keeps the focus
 * border, limelight and dim panels matched to it. A report first passes filters that drop it when
 * it stems from a raise in progress, a pending arrival or a running snapshot scroll. What remains
 * takes one of two paths: an echo of a raise moves the selection and lays out only when the window
 * is out of view, while an external focus may reconcile canvases, adopt a new window and wake the
 * minimap. The shared focus state is updated along the way, so the order of the checks matters.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/WindowManager/DisplayOverlap.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Admission/FocusEcho.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace kestrune {

namespace {

// The echo window a stamp adds after its raise; its start is `until` less this.
constexpr double focusReportEchoSeconds = 0.35;
// Input this soon after a raise was asked for belongs to the raise.
constexpr double focusReportInputGrace = 0.05;
// How long an arrival waits for its own focus.
constexpr double focusReportArrivalSeconds = 2.0;
// A held report's recheck comes this long after its hold has ended.
constexpr double focusRecheckMargin = 0.05;
// A departure this recent keeps a report of the left application or Desktop unfollowed.
constexpr double focusReportDepartureSeconds = 2.0;
// Delay passed to scheduleDragSettle when a focus report comes in during a mouse drag of a hosted
// window.
constexpr double focusReportDragSettleDelay = 0.1;
// Horizontal and vertical offsets that differ by no more than this are treated as equal, which
// avoids a layout for rounding differences.
constexpr double focusReportOffsetTolerance = 0.5;

// The window's index in the canvas's tiled list, read in place.
std::optional<std::size_t> tiledIndexOf(const Canvas& canvas, WindowNumber window) {
    // Counts tiled windows only, to match focusedIndex: in a list of tile A, float B, tile C,
    // window C has index 1, and B yields nullopt.
    std::size_t index = 0;
    for (const auto& w : canvas.windows) {
        if (!WindowClass::tiled(*w)) continue;
        if (w->windowID == window) return index;
        ++index;
    }
    return std::nullopt;
}

// The tiled window at an index of the canvas's tiled list; null past its end.
Canvas::WindowRef tiledWindowAt(const Canvas& canvas, std::size_t index) {
    // The decrement is reached for tiled windows only, because && stops at a float. With index 1
    // the first tile lowers it to 0 and the second is returned, so the unsigned value does not
    // wrap before a match.
    for (const auto& w : canvas.windows)
        if (WindowClass::tiled(*w) && index-- == 0) return w;
    return nullptr;
}

// The first canvas, in map order, whose tiled windows hold the window, with its index there.
std::optional<std::pair<std::shared_ptr<Canvas>, std::size_t>> tiledHolder(
    const std::map<SpaceKey, std::shared_ptr<Canvas>>& canvases, WindowNumber window) {
    for (const auto& [key, canvas] : canvases)
        if (const auto index = tiledIndexOf(*canvas, window)) return std::pair(canvas, *index);
    return std::nullopt;
}

// Whether the strip of the canvas's focused window lies off the view.
bool echoLaneOutOfView(const Canvas& canvas, const DisplayInfo& display,
                       const StripLayout::Configuration& configuration) {
    // The vertical offset is compared only when lanes are laid out; otherwise the canvas counts as
    // in view.
    return lanesLaidOut(canvas) && std::abs(canvas.verticalOffset - laneFocusVerticalOffset(canvas, display, configuration)) >
                                       focusReportOffsetTolerance;
}

// The IDs keep their order, so comparing two of these lists reveals a reordering as well as an
// added or removed window.
std::vector<WindowNumber> focusTiledIDs(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    for (const auto& window : canvas.tiledWindows()) ids.push_back(window->windowID);
    return ids;
}

}  // namespace

// Returns the tiled window whose focus was followed, or null when the report was dropped or the
// window is not a tile on a strip. The flag allows the cursor to be carried to the window; the
// delayed recheck below passes false.
std::shared_ptr<ManagedWindow> WindowManager::handleFocusChanged(bool allowCursorCarry) {
    // Cleared on entry and set again only once a window with a usable ID has been read. An early
    // return therefore makes the next report count as a new element, not as a repeat of the last
    // one.
    const std::optional<AXElement> previousRead = std::exchange(focus.lastFocusSyncRead, std::nullopt);
    if (tileHosting.tileOverviewHeld || tileHosting.tilingPaused || tileHosting.tabDrag) return nullptr;

    Host& host = context_.host();
    ProcessInfo& info = host.processInfo();
    Accessibility& ax = host.accessibility();
    AXClient& client = context_.axClient();
    Logger& logger = context_.logger();
    // Taken before the accessibility reads, and used for the departure check near the end. The
    // later time t serves the echo and arrival checks.
    const double t0 = info.uptime();

    const auto front = host.workspace().frontmostApplication();
    AXClient::FocusedWindow read;
    if (front) read = client.focusedWindow(front->pid);
    recordAppHideFocusChange(read);
    // Used when no manageable window has focus: the empty chrome hides the border instead of
    // drawing it around a stale window.
    const auto nothingFocused = [&]() -> std::shared_ptr<ManagedWindow> {
        rememberHideFocus(read);
        refreshFocusChrome(FocusChrome{});
        return nullptr;
    };
    if (!front || read.outcome != AXClient::FocusedWindow::Outcome::window || !read.element ||
        !client.isManageableWindowElement(*read.element))
        return nothingFocused();

    const AXElement element = *read.element;
    const WindowNumber wid = axWindowNumber(ax, element).value_or(0);
    // Leaves the strip's selection alone but still draws the chrome around the window the system
    // has focused, without a frame because none has been read yet.
    const auto drop = [&]() -> std::shared_ptr<ManagedWindow> {
        rememberHideFocus(read);
        refreshFocusChrome(FocusChrome{element, wid, std::nullopt});
        return nullptr;
    };
    if (const auto snoozed = snoozes().record(element); snoozed && snoozed->quietUntilSelected) return drop();
    if (wid == 0) return nothingFocused();

    const Pid pid = front->pid;
    const bool sameElement = previousRead && *previousRead == element;
    focus.lastFocusSyncRead = element;
    // The focus a snapshot scroll began with is the scroll's: following it
    // would re-centre the strip and undo the user's scroll.
    if (snapshotScroll_ && snapshotScroll_->isActive() && snapshotScroll_->nativeFocusIDs().count(wid)) return drop();
    const double t = info.uptime();
    const std::string widText = std::to_string(wid);

    zoomFocusFollowEcho(wid, pid, t);

    // An intent is the window a raise is meant to focus. A report for that window marks it as
    // observed; a report for another one ends the intent only if the mouse went down after the
    // raise was asked for.
    if (const FocusRaiseIntent* intent = currentFocusIntent()) {
        if (intent->windowID == wid) {
            focus.focusRaiseIntent->targetObserved = true;
        } else if (mouseDownSince(intent->raisedAt)) {
            // A click elsewhere: the user chose another window.
            focus.nativeSelectionGeneration += 1;
            clearFocusIntent(false);
        }
    }

    using Classification = FocusEcho::Classification;
    // Sorts the report against the last raise. The intent block below can still override the
    // result to external when user input shows that the focus was chosen.
    Classification kind = FocusEcho::classify(focus.raiseEcho, t, wid, pid);

    // Held at the application the raise is leaving.
    if (const FocusRaiseIntent* current = currentFocusIntent(); current && current->submitted && current->windowID != wid) {
        // Copied because clearFocusIntent may end the intent while its fields are still needed for
        // the decision and the log.
        const FocusRaiseIntent intent = *current;
        bool hold = false;
        bool external = false;
        // In the application being left, a report of the window that had focus, or any report when
        // that window is unknown, is held even after user input. Another window there is held
        // unless input followed the raise. In a different application, input counts only once the
        // raise has completed.
        if (intent.outgoingPID && *intent.outgoingPID == pid) {
            if (!intent.outgoingFocus || intent.outgoingFocus->windowID == wid) hold = true;
            else if (userInputSince(intent.raisedAt)) external = true;
            else hold = true;
        } else if (intent.completed && userInputSince(intent.raisedAt)) {
            external = true;
        }
        if (external) {
            clearFocusIntent(false);
            kind = Classification::external;
        } else if (hold && !intent.completed) {
            logger.log(LogLevel::info, "focus report held at outgoing app wid=" + widText + " while raising " +
                                           std::to_string(intent.windowID));
            return drop();
        }
    }

    // An external-looking report may belong to an earlier raise that a newer one replaced. Input
    // within the grace does not count as the user's choice: for a raise at 10.00, input at 10.03
    // is ignored and input after 10.05 lets the report through.
    if (kind == Classification::external) {
        if (const FocusRaiseIntent* intent = currentFocusIntent();
            intent && !userInputSince(intent->raisedAt + focusReportInputGrace) &&
            std::any_of(focus.supersededFocusEchoes.begin(), focus.supersededFocusEchoes.end(),
                        [&](const SupersededFocusEcho& echo) {
                            return t < echo.stamp.until && (echo.stamp.windowID == wid || echo.stamp.pid == pid);
                        })) {
            logger.log(LogLevel::info, "focus echo ignored: superseded wid=" + widText + " while raising " +
                                           std::to_string(intent->windowID));
            return drop();
        }
    }

    // The pending arrival sets focus itself; one past its deadline is abandoned
    // and sets nothing, so a report held for it would never be followed.
    if (const auto& arrival = desktops.pendingArrivalFocus;
        arrival && t <= arrival->deadline && arrival->rememberedID && *arrival->rememberedID != wid) {
        // The report is deferred only if its window is a tile on the canvas being arrived at. The
        // deadline less the arrival period gives the start: with a deadline of 12.0, input from
        // 10.05 on means the user picked the window and the report is followed.
        const auto canvas = model.canvases.find(SpaceKey{arrival->displayUUID, arrival->spaceID});
        if (canvas != model.canvases.end() && tiledIndexOf(*canvas->second, wid) &&
            !userInputSince(arrival->deadline - focusReportArrivalSeconds + focusReportInputGrace)) {
            logger.log(LogLevel::info, "focus report deferred to arrival pull wid=" + widText +
                                           " remembered=" + std::to_string(*arrival->rememberedID));
            return drop();
        }
    }

    std::optional<double> echoFloor;
    // The stamp's end less the echo window gives its start, so an end of 20.35 yields a floor of
    // 20.0. An external report has no floor.
    if (kind != Classification::external && focus.raiseEcho) echoFloor = focus.raiseEcho->until - focusReportEchoSeconds;
    if (arrivalFocusHolds(wid, pid, echoFloor, t)) {
        logger.log(LogLevel::info, "focus report kept off recovered Strip wid=" + widText);
        // The hold drops the report; once it has ended, the focus the system
        // then has is read again, so a window focused meanwhile is not left
        // focused on the Mac and not on its strip.
        std::weak_ptr<WindowManager> weak = weak_from_this();
        // The weak pointer lets the manager be destroyed before the delay runs out; the task then
        // does nothing.
        host.mainQueue().after(CheckpointKeeper::arrivalFocusSeconds + focusRecheckMargin, [weak] {
            if (const auto self = weak.lock()) self->handleFocusChanged(false);
        });
        return drop();
    }

    // Saved before lastObservedSystemFocus is overwritten below, because pinEmptyClipAfterFocus
    // needs the focus that came before this report.
    const std::optional<FocusWindowIdentity> previousObserved = focus.lastObservedSystemFocus;
    const auto dropLeaving = [&]() {
        pinEmptyClipAfterFocus(previousObserved);
        return drop();
    };
    bool echo = false;
    if (kind == Classification::echoOf) {
        focus.lastObservedSystemFocus = FocusWindowIdentity{wid, pid};
        // While a navigation is still pending on a canvas, the flow anchor names its target. An
        // echo for another window on that canvas comes from an earlier step, and following it
        // would pull the selection back.
        if (focus.navDirtyKey) {
            const auto dirty = model.canvases.find(*focus.navDirtyKey);
            const auto anchor = flowAnchorID();
            if (dirty != model.canvases.end() && dirty->second->containsWindow(wid) && anchor != std::optional(wid)) {
                logger.log(LogLevel::info, "focus echo ignored: superseded by pending navigation wid=" + widText +
                                               " target=" + std::to_string(anchor.value_or(0)));
                return dropLeaving();
            }
        }
        echo = true;
    } else {
        if (kind == Classification::lateEcho) {
            const FocusEchoStamp stamp = *focus.raiseEcho;
            // A late echo is ignored while an intent stands or when no input came since the stamp
            // began. Otherwise the intent is cleared and the report goes on as external focus,
            // since echo stays false.
            if (focus.focusRaiseIntent || !userInputSince(stamp.until - focusReportEchoSeconds)) {
                focus.lastObservedSystemFocus = FocusWindowIdentity{wid, pid};
                logger.log(LogLevel::info, "focus echo ignored: sibling wid=" + widText + " while raising " +
                                               std::to_string(stamp.windowID));
                return dropLeaving();
            }
            clearFocusIntent(false);
        }
        // Reached by external reports and by late echoes that user input has turned into a real
        // choice.
        focus.lastObservedSystemFocus = FocusWindowIdentity{wid, pid};
    }

    // Bookkeeping every followed report shares.
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->isFloating() && window->windowID == wid && window->pid == pid && window->element == element)
                window->lastFloatFocus = t;
    // Runs for echoes and external focus alike, but only when some canvas holds the window as a
    // tile.
    if (const auto holder = tiledHolder(model.canvases, wid))
        revokeFocusDesktopCopies("external focus", std::nullopt, holder->first->key, wid);

    // A resize in progress survives focus on the window it concerns, that is, the focused window
    // of its canvas. Focus on another window, or a canvas that is gone, cancels it. A resize
    // session takes precedence over an edge drag when picking the canvas.
    if (!echo && !sameElement) {
        std::optional<SpaceKey> dragKey;
        if (resizeSession()) dragKey = resizeSession()->key;
        else if (chordDrag() && chordDrag()->edgeResize) dragKey = chordDrag()->key;
        if (dragKey) {
            const auto canvas = model.canvases.find(*dragKey);
            const auto focused = canvas != model.canvases.end() ? canvas->second->focusedWindow() : nullptr;
            if (!focused || focused->windowID != wid) cancelChordDrag("focus changed");
        }
    }

    // Checked after the shared bookkeeping, so the observed focus is recorded even when the
    // scratchpad takes over the report.
    if (scheduleScratchpadFocusSettle(wid, std::nullopt)) return dropLeaving();

    DisplayModel& displayModel = context_.displayModel();
    SkyLight& skyLight = context_.skyLight();
    if (echo) {
        const auto holder = tiledHolder(model.canvases, wid);
        const auto display = holder ? displayInfoForUUID(displayModel, holder->first->key.displayUUID) : std::nullopt;
        // An echo does not adopt windows: without a tiled holder on a display that can be looked
        // up, there is no strip to move.
        if (!holder || !display) return dropLeaving();
        Canvas& canvas = *holder->first;
        // Read before focusedIndex changes, so the sync receives the lane that was active before
        // this report.
        const LaneID lane = canvas.activeLane();
        canvas.focusedIndex = static_cast<std::int64_t>(holder->second);
        canvas.recordFocusSelection();
        syncStripSelectionAcrossDisplays(canvas, *display, lane);
        const auto record = tiledWindowAt(canvas, holder->second);
        std::optional<Rect> frame;
        const auto arrived = model.moveArrivals.find(wid);
        // Layout is considered only if the canvas's space is the one its display currently shows.
        const bool shown = skyLight.managedDisplayCurrentSpace(display->uuid) == std::optional(canvas.key.spaceID);
        // A window that has just been moved here and is to be followed gets a layout whether or
        // not it is parked, unless a send is still under way. Its frame is read afterwards, so the
        // chrome uses the rectangle the layout left.
        if (!desktops.isSendingWindow && arrived != model.moveArrivals.end() &&
            arrived->second.followTarget == canvas.key && shown) {
            applyLayout(canvas, *display, DisplayInfo::all(displayModel), false, true, std::nullopt);
            frame = record->lastManagedRect;
        } else if (shown &&
                   (record->parked || echoLaneOutOfView(canvas, *display, currentLayoutConfiguration(settings())))) {
            // The raiser brings its window into view, unless the window was
            // out of the strip when it was raised (minimised, say): it comes
            // back parked where its slot last was, and a focused window may
            // never stay parked. A window of another strip (a float made a
            // tile in its old strip, say) needs its strip scrolled into view.
            const StripLayout::Configuration echoConfiguration = currentLayoutConfiguration(settings());
            // Packing comes before the offset is computed, so the scroll is based on the current
            // widths and lane positions.
            pack(canvas, echoConfiguration, logger);
            const auto echoLane = activeLaneDisplay(canvas, *display, echoConfiguration);
            canvas.setScrollOffset(StripLayout::focusOffset(
                echoLane.strip, echoLane.display, laneConfiguration(canvas, canvas.activeLane(), echoConfiguration)));
            // A deferred layout (the zoom overview open, say) would leave the strip where it was.
            revealActiveLane(canvas, *display);
            applyLayout(canvas, *display, DisplayInfo::all(displayModel), false, true, std::nullopt);
            frame = record->lastManagedRect;
        } else {
            // The window is already in view or its space is not shown, so the layout and scroll
            // are left as they are.
            grantFocusedDesktopCopy();
            requestMinimapPublish(canvas, *display, false, false);
        }
        refreshFocusChrome(FocusChrome{element, wid, frame});
        return record;
    }

    // External focus: find the window, adopting it if it is new.
    yieldScratchpadToExternalFocus(pid);
    // Collected before the reconciles below can adopt anything. A window missing here is new, and
    // a new one does not change the active desktop, sync other displays or carry the cursor.
    std::set<WindowNumber> known;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows) known.insert(window->windowID);
    if (!refreshing.pendingCloses.empty()) reconcileCurrentDesktop();

    const std::vector<DisplayInfo> displays = DisplayInfo::all(displayModel);
    const AXClient::CandidateScan candidates = client.candidateApplications();
    const std::optional<Rect> frameRead = client.readFrame(element);
    // Remembers which canvases were really altered by their reconcile: something was forgotten, or
    // the list of tiled IDs differs. The solo width is applied further down only for those.
    std::set<SpaceKey> reconciled;
    const auto reconcileFor = [&](const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display) {
        const auto before = focusTiledIDs(*canvas);
        const bool forgot = reconcileLabelled(canvas, display, &displays, &candidates, nullptr, std::nullopt);
        if (forgot || focusTiledIDs(*canvas) != before) reconciled.insert(canvas->key);
    };
    std::shared_ptr<Canvas> target;
    std::optional<DisplayInfo> targetDisplay;
    std::size_t index = 0;
    // Keeps the canvas that was reconciled through the window's frame, so the fallback does not
    // reconcile it a second time.
    std::shared_ptr<Canvas> overlapped;
    if (frameRead) {
        if (const auto display = displayWithLargestOverlap(displays, *frameRead))
            if (const auto current = currentCanvas(*display)) {
                overlapped = current->first;
                reconcileFor(current->first, current->second);
                if (const auto found = tiledIndexOf(*current->first, wid)) {
                    target = current->first;
                    targetDisplay = current->second;
                    index = *found;
                }
            }
    }
    // The window may be a tile on a canvas other than the one its frame overlaps most, or its
    // frame may be unreadable. The holder is then looked up by ID, and searched again after its
    // reconcile because the index can have moved.
    if (!target) {
        if (const auto holder = tiledHolder(model.canvases, wid))
            if (const auto display = displayInfoForUUID(displayModel, holder->first->key.displayUUID)) {
                if (holder->first != overlapped) reconcileFor(holder->first, *display);
                if (const auto found = tiledIndexOf(*holder->first, wid)) {
                    target = holder->first;
                    targetDisplay = display;
                    index = *found;
                }
            }
    }

    if (!target) {
        // A floating window, or one on no canvas.
        startup.sessionActiveCache.reset();
        // The cached answer is dropped just before this call, so the session state is checked
        // afresh.
        if (isSessionActive()) {
            std::shared_ptr<Canvas> holder;
            for (const auto& [key, canvas] : model.canvases)
                if (!holder && canvas->containsWindow(wid)) holder = canvas;
            std::shared_ptr<ManagedWindow> floating;
            if (holder)
                for (const auto& window : holder->floatingWindows())
                    if (!floating && window->windowID == wid && window->pid == pid) floating = window;
            const auto display = holder ? displayInfoForUUID(displayModel, holder->key.displayUUID) : std::nullopt;
            const SpaceId space = holder ? holder->key.spaceID : 0;
            // The float becomes the anchor only if it was known before this report and its space
            // is the one on show, with no desktop transition running. Otherwise the report ends
            // with the chrome alone.
            if (floating && known.count(wid) && display && !desktopTransition().isRunning(display->uuid) && space != 0 &&
                skyLight.managedDisplayCurrentSpace(display->uuid) == std::optional(space) &&
                skyLight.rawSpaceType(space) == std::optional<std::int32_t>(0)) {
                // Repeated focus on the float that is already the anchor does not wake the minimap
                // again, though it is still republished.
                const bool reaffirm = sameElement && flowAnchorID() == std::optional(wid);
                if (reaffirm)
                    logger.log(LogLevel::info, "external focus re-affirms held float wid=" + widText + " — no wake");
                model.activeDesktopKey = holder->key;
                setFlowAnchorID(wid);
                if (!reaffirm && settings().boolSetting("minimap.wake-on-external-focus", true) &&
                    collaborators.minimap)
                    collaborators.minimap->wakeIfEnabled(display->uuid);
                requestMinimapPublish(*holder, *display, false, false);
            }
        }
        pinEmptyClipAfterFocus(previousObserved);
        rememberHideFocus(read);
        refreshFocusChrome(FocusChrome{element, wid, frameRead});
        return nullptr;
    }

    Canvas& canvas = *target;
    const DisplayInfo& display = *targetDisplay;
    const FocusChrome asRead{element, wid, frameRead};
    // Focus can linger on an application or desktop that was just left. If the canvas's space is
    // not on show, following the report would move the selection there, so the chrome is refreshed
    // and the selection stays.
    if ((hasRecentDeparture(pid, focusReportDepartureSeconds, t0) ||
         isDepartureGuarded(display.uuid, canvas.key.spaceID, focusReportDepartureSeconds, t0)) &&
        skyLight.managedDisplayCurrentSpace(display.uuid) != std::optional(canvas.key.spaceID)) {
        refreshFocusChrome(asRead);
        return nullptr;
    }
    const bool wasKnown = known.count(wid) != 0;
    if (wasKnown) model.activeDesktopKey = canvas.key;
    // Evaluated before focusedIndex and the anchor are written below; afterwards those two parts
    // would be true for every report.
    const bool reaffirm = sameElement && canvas.focusedIndex == static_cast<std::int64_t>(index) &&
                          flowAnchorID() == std::optional(wid);
    if (reaffirm) {
        logger.log(LogLevel::info,
                   "external focus re-affirms held wid=" + widText + " — no wake, no cursor carry");
    } else if (settings().boolSetting("minimap.wake-on-external-focus", true) && collaborators.minimap) {
        collaborators.minimap->wakeIfEnabled(display.uuid);
    }
    noteFocusIntent(wid, pid, false);

    // Read before the selection moves, so the sync can tell which lane was active until now.
    const LaneID lane = canvas.activeLane();
    canvas.focusedIndex = static_cast<std::int64_t>(index);
    canvas.recordFocusSelection();
    setFlowAnchorID(wid);
    if (wasKnown) syncStripSelectionAcrossDisplays(canvas, display, lane);
    const bool solo = reconciled.count(canvas.key) ? applySoloWidth(canvas, display, false) : false;
    const auto record = tiledWindowAt(canvas, index);

    if (model.tileHosts.contains(wid) && host.graphics().pressedMouseButtons() != 0) {
        // A drag of the window is under way: its settle places it.
        const bool chordHolds = chordDrag() && chordDrag()->wid == wid;
        scheduleDragSettle(canvas.key, chordHolds ? std::nullopt : std::optional(wid), false, focusReportDragSettleDelay);
        requestMinimapPublish(canvas, display, false, false);
        refreshFocusChrome(asRead);
        return record;
    }

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    pack(canvas, current, logger);
    const auto laneDisplay = activeLaneDisplay(canvas, display, current);
    const double want = StripLayout::focusOffset(laneDisplay.strip, laneDisplay.display,
                                                 laneConfiguration(canvas, canvas.activeLane(), current));
    const bool parkedLane = lanesLaidOut(canvas) && std::abs(canvas.verticalOffset - laneFocusVerticalOffset(
                                                                                        canvas, display, current)) >
                                                        focusReportOffsetTolerance;
    // Read before the offset is changed, so it can be compared with the wanted one.
    const double have = canvas.scrollOffset();
    const bool parked = record && record->parked;
    // The log rounds to whole numbers, so it can show equal offsets although a scroll follows:
    // 119.6 and 120.4 both print as 120, yet differ by 0.8.
    char line[112];
    std::snprintf(line, sizeof line, "external focus offset: have=%.0f want=%.0f solo=%d parked=%d", have, want,
                  solo ? 1 : 0, parked ? 1 : 0);
    logger.log(LogLevel::info, line);
    std::optional<Rect> chromeFrame = frameRead;
    // The layout is skipped only if nothing needs to move: no solo width applied, the lane in
    // view, the window not parked and the offset close enough. With have at 400, a want of 400.3
    // is skipped and 401 is laid out.
    if (!solo && !parkedLane && std::abs(have - want) <= focusReportOffsetTolerance && !parked) {
        grantFocusedDesktopCopy();
        requestMinimapPublish(canvas, display, false, false);
    } else {
        canvas.setScrollOffset(want);
        if (parkedLane) revealActiveLane(canvas, display);
        applyLayout(canvas, display, displays, false, true, std::nullopt);
        if (record) chromeFrame = record->lastManagedRect;
    }
    // The cursor is carried after the layout, so it heads for the window's new place. A new window
    // or a repeated report leaves it where it is.
    if (allowCursorCarry && wasKnown && !reaffirm && record) {
        mouseFollowsFocus(*record);
        warpCursorForFocus(display);
    }
    if (record)
        logger.log(LogLevel::info, "external focus → center wid=" + widText + " on " + display.uuid.substr(0, 8) +
                                       ": '" + oneLineTitle(record->lastKnownTitle) + "'");
    refreshFocusChrome(FocusChrome{element, wid, chromeFrame});
    return record;
}

// For callers without a fresh focus read: the border and limelight look up the focus themselves.
// Unlike the overload below, it also runs during a snapshot scroll.
void WindowManager::refreshFocusChrome() {
    if (collaborators.border) collaborators.border->update(BorderController::reread);
    if (collaborators.limelight) collaborators.limelight->refresh(LimelightController::askAccessibility(), false);
    for (const auto& [window, host] : model.tileHosts) updateHostDimPanel(window);
}

// Draws from the element and frame already read by the caller, which saves another accessibility
// query. It does nothing during a snapshot scroll, leaving the chrome as it was.
void WindowManager::refreshFocusChrome(const FocusChrome& chrome) {
    if (snapshotScroll().isActive()) return;
    if (const auto& border = collaborators.border) {
        if (chrome.element) border->update(BorderController::WindowFocus{
                // A window ID of 0 means no ID is known, so it is passed on as nullopt; the
                // limelight hint below treats it the same way.
                chrome.windowID ? std::optional<WindowNumber>(chrome.windowID) : std::nullopt, *chrome.element, chrome.frame});
        else border->hideAll();
    }
    if (const auto& limelight = collaborators.limelight) {
        if (chrome.element) {
            LimelightController::FocusHint hint{std::nullopt, chrome.element, chrome.frame};
            if (chrome.windowID != 0) hint.windowID = chrome.windowID;
            limelight->refresh(hint, false);
        } else {
            limelight->refresh(std::nullopt, false);
        }
    }
    for (const auto& [window, host] : model.tileHosts) updateHostDimPanel(window);
}

// Keeps the last focused element across reads that cannot be trusted to mean a change. An
// unreadable result leaves it as it is, a window replaces it, and a read without a window clears
// it unless its application is still running and hidden.
void WindowManager::rememberHideFocus(const AXClient::FocusedWindow& read) {
    using Outcome = AXClient::FocusedWindow::Outcome;
    auto& remembered = focus.lastObservedHideFocus;
    if (read.outcome == Outcome::unreadable) return;
    if (read.outcome == Outcome::window && read.element) {
        remembered = read.element;
        return;
    }
    // A hidden application's window stays remembered for its return.
    if (remembered) {
        // If the application cannot be found or has terminated, the remembered element has no
        // return to wait for and is dropped.
        const auto app = context_.host().workspace().application(remembered->pid);
        if (app && !app->terminated && app->hidden) return;
    }
    remembered.reset();
}

// Shorthand that passes false for the third argument of the longer overload.
void WindowManager::scheduleDragSettle(const SpaceKey& key, std::optional<WindowNumber> window, double delay) {
    scheduleDragSettle(key, window, false, delay);
}


// Puts the ring at the given frame without reading the focus again; without a border controller it
// does nothing.
void WindowManager::moveFocusRing(WindowNumber window, const Rect& frame) {
    if (collaborators.border) collaborators.border->moveRing(window, frame);
}

// Touches the border alone, leaving the limelight and dim panels as they are.
void WindowManager::updateFocusRing() {
    if (collaborators.border) collaborators.border->update(BorderController::reread);
}

}  // namespace kestrune
