/*
 * Links the tap thread's engine to the main thread and runs the resize cursor shown while the
 * pointer hovers over an edge. State flows down through setters that fill the engine's lock cells,
 * and most of them evaluate the hover again afterwards. Reports flow up as main-queue blocks that
 * update the gesture state and then call the owner's callbacks. Mouse monitors, publishes and
 * timers all meet in updateResizeHover, which picks the target edge, stores it and sets the
 * cursor. startTapThread publishes the state before the thread starts, so the callbacks and the
 * snapshot are in place for the first event.
 */
#include "Kestrune/Pointer/ChordDragInput.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Pointer/HoverExitGrace.hpp"
#include "KestruneRules/Pointer/ResizeCursorReassert.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Workspace/Workspace.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrune {

namespace {

/// Mouse moved and the left, right and other presses.
constexpr std::uint64_t chordHoverMask = (1ULL << 5) | (1ULL << eventType::leftMouseDown) |
                                         (1ULL << eventType::rightMouseDown) | (1ULL << eventType::otherMouseDown);

// Names the current system cursor for the benchmark line. "resize" needs three things at once:
// this class put a resize cursor up, a target is shown, and the system cursor still equals that
// target's. If something else has put the arrow back meanwhile, the result is "arrow" although
// showing is still true.
const char* chordHoverCursorClass(CursorKind now, bool showing, const std::optional<ChordDragController::EdgeZone>& shown,
                                  CursorKind targetCursor) {
    // The test on shown matters because the caller passes the arrow as targetCursor when there is
    // no target; without it a plain arrow could be reported as "resize".
    if (showing && shown && now == targetCursor) return "resize";
    return now == CursorKind::arrow ? "arrow" : "other";
}

}  // namespace

// Wiring is a second step because wireEngine and observePanels call weak_from_this, which yields
// an empty pointer until a shared_ptr owns the object. Done in the constructor, every report would
// be dropped.
std::shared_ptr<ChordDragInput> ChordDragInput::create(ProcessContext& context, Settings& settings) {
    auto controller = std::make_shared<ChordDragInput>(Private{}, context, settings);
    controller->wireEngine();
    controller->observePanels();
    return controller;
}

ChordDragInput::ChordDragInput(Private, ProcessContext& context, Settings& settings)
    : engine(std::make_shared<ChordDragEngine>(context.host().graphics(), context.host().mainQueue(), context.logger(),
                                               context.host().processInfo(), context.hostGlide())),
      context_(context),
      settings_(settings),
      thread_("kestrune.chorddrag.tap", "chord-drag: tap thread started") {}

// Works on a copy of the tap box and releases whichever of the three taps exist. The monitors are
// removed here too, as they are registered with the graphics layer and not tied to this object's
// lifetime.
ChordDragInput::~ChordDragInput() {
    Graphics& graphics = context_.host().graphics();
    const TapBox box = engine->tapRef.get();
    for (const auto& tap : {box.tap, box.titleTap, box.probeTap})
        if (tap) graphics.releaseTap(*tap);
    if (hoverMonitor_) graphics.removeMonitor(*hoverMonitor_);
    if (localHoverMonitor_) graphics.removeMonitor(*localHoverMonitor_);
}

// Each report is one main-queue block that holds the controller weakly; the
// tap thread never holds the controller itself.
void ChordDragInput::wireEngine() {
    std::weak_ptr<ChordDragInput> weak = weak_from_this();
    // A raw pointer is enough: the lambdas that capture it are stored in the engine itself, and a
    // shared pointer there would be a cycle that keeps the engine alive.
    ChordDragEngine* tap = engine.get();
    tap->setOwner(weak);
    // Wraps an action so that it runs on the main queue with a live controller, or not at all if
    // the controller is gone by then.
    const auto onMain = [weak, tap](auto action) {
        tap->postToMain([weak, action = std::move(action)] {
            if (auto self = weak.lock()) action(*self);
        });
    };
    // The key was taken on the tap thread, and the space may have changed before this block runs,
    // so it is checked again here. A hover target that is not being dragged is cleared before the
    // gesture is passed on.
    tap->onBegin = [onMain](ChordDragController::Kind kind, std::uint32_t wid, Point start, const SpaceKey& key) {
        onMain([=](ChordDragInput& self) {
            if (!self.keyIsCurrent(key)) return;
            if (!self.activeEdge_ && self.shownTarget_) self.clearResizeTarget();
            if (self.onBegin) self.onBegin(kind, wid, start);
        });
    };
    tap->onTitleBegin = [onMain](std::uint32_t wid, Point start, const SpaceKey& key) {
        onMain([=](ChordDragInput& self) {
            if (self.keyIsCurrent(key) && self.onTitleBegin) self.onTitleBegin(wid, start);
        });
    };
    tap->onLeftPress = [onMain](Point at, const SpaceKey& key) {
        onMain([=](ChordDragInput& self) {
            if (!self.keyIsCurrent(key)) return;
            if (!self.activeEdge_ && self.shownTarget_) self.clearResizeTarget();
            if (self.onLeftPress) self.onLeftPress(at);
        });
    };
    // Native presses and left releases carry no space key, so they are passed on without a check.
    tap->onNativePress = [onMain](std::uint32_t wid, Point at) {
        onMain([=](ChordDragInput& self) {
            if (self.onNativePress) self.onNativePress(wid, at);
        });
    };
    tap->onLeftRelease = [onMain](Point at) {
        onMain([=](ChordDragInput& self) {
            if (self.onLeftRelease) self.onLeftRelease(at);
        });
    };
    ProcessInfo& processInfo = context_.host().processInfo();
    tap->onEdgeBegin = [onMain, &processInfo](const EdgeZone& zone, Point at, bool doubleClick, const SpaceKey& key) {
        // Read on the tap thread, before the block is queued, so that edgePressUptime does not
        // include the wait for the main queue.
        const double pressedAt = processInfo.uptime();
        onMain([=](ChordDragInput& self) {
            if (!self.keyIsCurrent(key)) return;
            self.edgePressUptime = pressedAt;
            self.activeEdge_ = zone;
            // Set only for a cross-axis zone pressed once. This key is what lets setInputDisplays
            // cancel the gesture when its space goes away, and what makes cancelDrag call
            // onCancel; for other edges it stays empty.
            self.laneEdgeKey_ = zone.crossAxis && !doubleClick ? std::optional<SpaceKey>(key) : std::nullopt;
            if (self.onEdgeBegin) self.onEdgeBegin(zone, at, doubleClick);
            self.updateResizeHoverHere("publish");
        });
    };
    tap->onCancel = [onMain] { onMain([](ChordDragInput& self) { self.cancelDrag(); }); };
    // Merges drags so that a slow main thread gets the newest point, not a backlog. The first
    // point sets draining and posts a block; later ones only replace latest. With points at x 10,
    // 12 and 15 before the main queue runs, one block is posted and it delivers 15.
    tap->onDrag = [weak, tap, cell = dragCoalescer](Point at) {
        const bool post = cell->with([&](DragCoalescer& c) {
            c.latest = at;
            return !std::exchange(c.draining, true);
        });
        if (post)
            tap->postToMain([weak] {
                if (auto self = weak.lock()) self->drainDrag();
            });
    };
    tap->onEnd = [onMain](Point at) {
        onMain([=](ChordDragInput& self) {
            // Delivers the last merged point before onEnd, so the gesture ends from its final
            // position. A drain block still in the queue then finds latest empty and returns.
            self.drainDrag();
            self.clearResizeTarget();
            if (self.onEnd) self.onEnd(at);
            self.laneEdgeKey_.reset();
        });
    };
    tap->onTapUnavailable = [onMain] {
        onMain([](ChordDragInput& self) {
            self.thread_.clear();
            self.cancelDrag();
        });
    };
    // A modifier can change while the pointer rests, and then no mouse move would bring the hover
    // up to date.
    tap->onModifiersChanged = [onMain] { onMain([](ChordDragInput& self) { self.updateResizeHoverHere("publish"); }); };
}

double ChordDragInput::uptime() { return context_.host().processInfo().uptime(); }

// Flips the vertical axis about the primary screen's height: with a height of 900, a pointer 100
// above the bottom edge gets y = 800.
Point ChordDragInput::mouseTopLeft() {
    Host& host = context_.host();
    const Point bottomLeft = host.graphics().mouseLocationBottomLeft();
    return Point{bottomLeft.x, primaryScreenHeight(host.workspace()) - bottomLeft.y};
}

// Evaluates the hover at the pointer's present place and modifiers. The missing timestamp marks it
// as no pointer event, so it starts no cursor reassert and sets no cursor during an exit grace.
void ChordDragInput::updateResizeHoverHere(const std::string& origin) {
    const std::uint64_t flags = context_.host().graphics().flagsState(EventSourceState::combinedSessionState);
    updateResizeHover(flags, std::nullopt, origin, 0, mouseTopLeft());
}

void ChordDragInput::startTapThread() {
    note("ChordDragController.startTapThread");
    publishState();
    installHoverMonitors();
    thread_.start(context_.host().executors(), context_.logger(), engine);
}

// Lifts the block that a finished or cancelled gesture puts on the hover, so an edge under a
// resting pointer can show again without a mouse move.
void ChordDragInput::publishState() {
    note(std::string("ChordDragController.publishState") + (suspended ? " suspended" : ""));
    releasedEdge_ = false;
    const ChordDragEngine::Snapshot snapshot{hostingAvailable && !suspended, settings_.chordScrollBase()};
    engine->snapshot.set(snapshot);
    updateResizeHoverHere("publish");
}

void ChordDragInput::setStackTracks(std::vector<Rect> tracks) {
    engine->stackTracks.set(std::move(tracks));
    updateResizeHoverHere("publish");
}

void ChordDragInput::setInputDisplays(std::vector<ChordInputDisplay> displays) {
    // Only a real change lifts the block; setting the same list again must not bring the resize
    // cursor back after a release.
    if (displays != inputDisplays_) releasedEdge_ = false;
    inputDisplays_ = std::move(displays);
    // A lane edge gesture lives only as long as its space is listed and accepts input.
    // inputDisplays_ already holds the new list here, so a callback that leads to keyIsCurrent
    // sees the new state.
    if (laneEdgeKey_) {
        const bool kept = std::any_of(inputDisplays_.begin(), inputDisplays_.end(), [&](const ChordInputDisplay& d) {
            return d.key == *laneEdgeKey_ && d.acceptsInput;
        });
        if (!kept) cancelDrag();
    }
    engine->inputDisplays.set(inputDisplays_);
    updateResizeHoverHere("publish");
}

// The hover is evaluated once, after the four cells hold the new layout, and not between them,
// where zones and covers could disagree.
void ChordDragInput::setZones(std::vector<EdgeZone> zones, std::map<std::uint32_t, Rect> chordWindows,
                              std::vector<TitleZone> titleZones, std::vector<Rect> covers) {
    engine->zones.set(std::move(zones));
    engine->chordWindows.set(std::move(chordWindows));
    engine->titleZones.set(std::move(titleZones));
    engine->covers.set(std::move(covers));
    updateResizeHoverHere("publish");
}

void ChordDragInput::setPanelFrames(std::vector<Rect> frames) {
    engine->panelFrames.set(std::move(frames));
    updateResizeHoverHere("publish");
}

void ChordDragInput::observePanels() {
    std::weak_ptr<ChordDragInput> weak = weak_from_this();
    panelMonitor_ = context_.host().workspace().observe(applicationDidUpdateNotification, [weak](const WorkspaceNotification&) {
        if (auto self = weak.lock()) self->refreshPanelFrames();
    });
    // The notification only reports later updates, so the first set of frames is read here.
    refreshPanelFrames();
}

void ChordDragInput::refreshPanelFrames() {
    const double primaryHeight = primaryScreenHeight(context_.host().workspace());
    std::vector<Rect> frames;
    for (const OwnWindow& window : context_.host().panels().ownWindows()) {
        // Windows that are hidden or let the mouse through cannot take a press, so they must not
        // count as panels over an edge.
        if (!window.visible || window.ignoresMouse) continue;
        if (isDragCursorCover && isDragCursorCover(window.number)) continue;
        frames.push_back(flipped(window.frame, primaryHeight));
    }
    // Every input event ends in a "did update": an unchanged set needs no
    // second hover evaluation beside the pointer's own.
    if (engine->panelFrames.get() == frames) return;
    setPanelFrames(std::move(frames));
}

void ChordDragInput::setHostingAvailable(bool available) {
    if (hostingAvailable == available) return;
    hostingAvailable = available;
    // Cancelling comes before publishing: cancelDrag blocks the hover through releasedEdge_, and
    // publishState lifts that block again. The other way round, the hover would stay off until the
    // next move or publish.
    if (!available) cancelDrag();
    publishState();
}

void ChordDragInput::setSuspended(bool suspend) {
    if (suspend) cancelDrag();
    suspended = suspend;
    publishState();
}

// Asks two sources: the published displays, then the window server's current space, which may be
// newer than the list. A key for space 7 fails once the server reports 9. A key with spaceID 0
// holds only while the server reports no current space for that display.
bool ChordDragInput::keyIsCurrent(const SpaceKey& key) {
    const bool listed = std::any_of(inputDisplays_.begin(), inputDisplays_.end(), [&](const ChordInputDisplay& d) {
        return d.key.displayUUID == key.displayUUID && d.key.spaceID == key.spaceID && d.acceptsInput;
    });
    if (!listed) return false;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(key.displayUUID);
    if (key.spaceID == 0) return !current;
    return current && *current == key.spaceID;
}

void ChordDragInput::drainDrag() {
    // The flag is cleared and the point taken under one lock. If they were separate, a point
    // arriving in between would see draining still set, post no block and be left waiting. onDrag
    // runs after the lock is released.
    const auto latest = dragCoalescer->with([](DragCoalescer& c) {
        c.draining = false;
        return std::exchange(c.latest, std::nullopt);
    });
    if (!latest) return;
    if (onDrag) onDrag(*latest);
    updateResizeHoverHere("publish");
}

// Works in two stages. The target is cleared and onEdgeLost is called in any case; the rest, with
// onCancel, applies only to a lane edge gesture.
void ChordDragInput::cancelDrag() {
    note("ChordDragController.cancelDrag");
    clearResizeTarget();
    if (onEdgeLost) onEdgeLost();
    if (!laneEdgeKey_) return;
    laneEdgeKey_.reset();
    // Drops the waiting point so that a queued drain block delivers nothing after the cancel.
    // draining is left as it is, since that block is still to run and clears it.
    dragCoalescer->with([](DragCoalescer& c) { c.latest.reset(); });
    if (onCancel) onCancel();
    setArrow();
}

// Ends the hover and any active edge. Raising the identity makes queued reasserts stale, and
// releasedEdge_ keeps new targets away until a mouse move, a publishState or a changed display
// list. The callback runs even if no target was shown.
void ChordDragInput::clearResizeTarget() {
    reassertPending_ = false;
    ++reassertIdentity_;
    activeEdge_.reset();
    shownTarget_.reset();
    hoverExitDeadline_.reset();
    releasedEdge_ = true;
    if (onResizeTargetChanged) onResizeTargetChanged(std::nullopt);
    // The arrow is set only if this class put up a resize cursor, so another application's cursor
    // is left alone.
    if (showingResizeCursor_) setArrow();
}

void ChordDragInput::setArrow() {
    context_.host().graphics().setCursor(CursorKind::arrow);
    showingResizeCursor_ = false;
}

// Two monitors are needed, since a global one sees events bound for other applications and a local
// one those bound for this program. Each is added only if it is absent, so a later call can supply
// one that failed.
void ChordDragInput::installHoverMonitors() {
    if (hoverMonitor_ && localHoverMonitor_) return;
    context_.skyLight().enableCursorInBackground();
    Graphics& graphics = context_.host().graphics();
    std::weak_ptr<ChordDragInput> weak = weak_from_this();
    if (!hoverMonitor_)
        hoverMonitor_ = graphics.addGlobalMonitor(chordHoverMask, [weak](const MonitorEvent& event) {
            if (auto self = weak.lock()) self->hoverEvent(event, "global");
        });
    if (!localHoverMonitor_)
        localHoverMonitor_ = graphics.addLocalMonitor(chordHoverMask, [weak](const MonitorEvent& event) {
            if (auto self = weak.lock()) self->hoverEvent(event, "local");
            // Returning the event lets it go on to its window; an empty result would swallow it.
            return std::optional<MonitorEvent>(event);
        });
}

void ChordDragInput::hoverEvent(const MonitorEvent& event, const std::string& origin) {
    if (event.type == cgEventType::mouseMoved) {
        releasedEdge_ = false;
        updateResizeHover(event.modifierFlags, event.timestamp, origin, event.windowNumber, event.location);
        return;
    }
    // The mask admits only moves and presses, so this is a press. It ends a mere hover, but not an
    // edge that is being dragged.
    if (!activeEdge_ && shownTarget_) clearResizeTarget();
}

// Tells whether no other window lies above wid at this point. The second test covers a point just
// outside wid's frame: then the topmost window must equal the first one below wid. With 40 above
// 12 above 7 and wid 12, a point over 7 alone gives 7 and 7, so true; a point also under 40 gives
// 40 and 7, so false.
bool ChordDragInput::stackClear(std::uint32_t wid, Point at) {
    Host& host = context_.host();
    const Point bottomLeft{at.x, primaryScreenHeight(host.workspace()) - at.y};
    Graphics& graphics = host.graphics();
    const WindowNumber top = graphics.windowNumberAtPoint(bottomLeft, 0);
    if (top == wid) return true;
    return top == graphics.windowNumberAtPoint(bottomLeft, wid);
}

// Chooses the target in three cases: an active edge stays the target, a blocked hover has none,
// and otherwise the zone under the pointer is weighed against the one already shown. A timestamp
// is present only for real mouse moves.
void ChordDragInput::updateResizeHover(std::uint64_t flags, std::optional<double> timestamp,
                                       const std::string& origin, std::int64_t window, Point at) {
    const double now = uptime();
    const bool pointer = timestamp.has_value();
    const bool bench = context_.benchSwitches().isOn(BenchSwitch::benchlog);
    Graphics& graphics = context_.host().graphics();
    const char* cursorClass = "other";
    if (bench)
        cursorClass = chordHoverCursorClass(graphics.currentSystemCursor(), showingResizeCursor_, shownTarget_,
                                            shownTarget_ ? cursorOf(*shownTarget_) : CursorKind::arrow);

    std::optional<EdgeZone> target;
    std::optional<EdgeZone> raw;
    if (activeEdge_) {
        // Eligibility is tested at the middle of the zone, not at the pointer, which may leave the
        // narrow zone during a drag. A zone at x 100 with width 8 is tested at 104.
        const Point middle{activeEdge_->rect.origin.x + activeEdge_->rect.size.width / 2,
                           activeEdge_->rect.origin.y + activeEdge_->rect.size.height / 2};
        if (engine->hoverEligible(flags, middle)) target = activeEdge_;
        raw = target;
        hoverExitDeadline_.reset();
    } else if (releasedEdge_ || graphics.pressedMouseButtons() != 0 || !engine->hoverReady(flags, at)) {
        hoverExitDeadline_.reset();
    } else {
        // raw is the zone before the window stack is considered and is kept for the benchmark
        // line; candidate is the same zone only if no window covers it.
        raw = engine->edgeZone(flags, at);
        std::optional<EdgeZone> candidate;
        if (raw && stackClear(raw->wid, at)) candidate = raw;
        std::optional<EdgeZone> shown;
        if (shownTarget_) {
            // Looks the shown edge up again by its identity, so that a moved zone brings its new
            // rectangle. If the zone no longer exists, shown stays empty and there is nothing to
            // hold through a grace.
            const auto zones = engine->zones.get();
            for (const EdgeZone& zone : zones)
                if (zone.wid == shownTarget_->wid && zone.leading == shownTarget_->leading &&
                    zone.vertical == shownTarget_->vertical && zone.crossAxis == shownTarget_->crossAxis) {
                    shown = zone;
                    break;
                }
        }
        // Another window now covers the edge at this point, so the old target is dropped at once
        // instead of lasting through the grace.
        if (shown && !candidate && !stackClear(shown->wid, at)) shown.reset();
        const auto resolved = HoverExitGrace::resolve(shown, candidate, hoverExitDeadline_, now);
        target = resolved.target;
        hoverExitDeadline_ = resolved.deadline;
    }

    shownTarget_ = target;
    // Without a target a queued reassert must not bring the cursor back, so its identity is made
    // stale.
    if (!target) {
        reassertPending_ = false;
        ++reassertIdentity_;
    }
    // One timer is outstanding at most. It evaluates afresh when it fires and, if a later deadline
    // has been set meanwhile, schedules the next one. With now at 10.00 and a deadline of 10.05 it
    // waits 0.05 seconds; a deadline already past gives zero.
    if (hoverExitDeadline_ && !exitCheckScheduled_) {
        exitCheckScheduled_ = true;
        std::weak_ptr<ChordDragInput> weak = weak_from_this();
        context_.host().mainQueue().after(std::max(*hoverExitDeadline_ - now, 0.0), [weak] {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the evaluation, which may need to schedule another check.
            self->exitCheckScheduled_ = false;
            self->updateResizeHoverHere("timer");
        });
    }
    const double resolvedAt = uptime();
    if (onResizeTargetChanged) onResizeTargetChanged(target);

    if (!target) {
        if (showingResizeCursor_) setArrow();
    } else if (!hoverExitDeadline_ || pointer) {
        // A publish during a running grace leaves the cursor alone.
        graphics.setCursor(cursorOf(*target));
        showingResizeCursor_ = true;
    }
    // Sets the cursor once more 12 ms after a move, in case something replaced it. Moves during
    // the wait only update the time: with moves at 5.000 and 5.004, one block is due at 5.012 and
    // finds 5.004 as the latest.
    if (pointer && target) {
        latestCursorMoveAt_ = uptime();
        if (!reassertPending_) scheduleReassert(latestCursorMoveAt_, latestCursorMoveAt_ + 0.012);
    }
    if (bench) {
        const double end = uptime();
        char line[320];
        // For a pointer event commit_ms counts from the event's own timestamp, so it includes the
        // delivery delay; for a publish it counts from the start of this method.
        std::snprintf(line, sizeof line,
                      "BENCH resize.hover resolver_ms=%.4f commit_ms=%.4f target=%u raw=%u edge=%s source=%s "
                      "origin=%s win=%lld cur=%s",
                      (resolvedAt - now) * 1000, (end - timestamp.value_or(now)) * 1000, target ? target->wid : 0u,
                      raw ? raw->wid : 0u, !target ? "none" : (target->leading ? "leading" : "trailing"),
                      pointer ? "pointer" : "publish", origin.c_str(), static_cast<long long>(window), cursorClass);
        context_.logger().log(LogLevel::info, line);
    }
}

// Each call takes a new identity, and a block runs only if its own is still current. A block
// queued with 4 does nothing once clearing the target has raised the value to 5.
void ChordDragInput::scheduleReassert(double scheduledAt, double firesAt) {
    const std::uint64_t identity = ++reassertIdentity_;
    reassertPending_ = true;
    std::weak_ptr<ChordDragInput> weak = weak_from_this();
    context_.host().mainQueue().after(std::max(firesAt - uptime(), 0.0), [weak, identity, scheduledAt, firesAt] {
        auto self = weak.lock();
        if (!self || self->reassertIdentity_ != identity) return;
        self->reassertPending_ = false;
        const auto decision =
            ResizeCursorReassert::decide(scheduledAt, firesAt, self->latestCursorMoveAt_, self->uptime());
        if (const auto* again = std::get_if<ResizeCursorReassert::RescheduleAt>(&decision)) {
            (void)again;
            self->scheduleReassert(scheduledAt, firesAt);
        } else if (const auto* fire = std::get_if<ResizeCursorReassert::Fire>(&decision)) {
            const auto trailing = fire->trailingAt;
            self->reassertCursor();
            // Gives moves that came during the wait a further pass, measured from the newest one.
            if (trailing) self->scheduleReassert(self->latestCursorMoveAt_, *trailing);
        }
    });
}

// Repeats the hover's conditions against the live state, since the pointer, buttons or windows may
// have changed during the wait. It sets the cursor again but never picks a new target.
void ChordDragInput::reassertCursor() {
    if (!shownTarget_) return;
    if (activeEdge_ && activeEdge_ != shownTarget_) return;
    if (releasedEdge_) return;
    Graphics& graphics = context_.host().graphics();
    if (graphics.pressedMouseButtons() != 0) return;
    const Point at = mouseTopLeft();
    const std::uint64_t flags = graphics.flagsState(EventSourceState::combinedSessionState);
    if (!engine->hoverReady(flags, at) || !stackClear(shownTarget_->wid, at)) return;
    const auto raw = engine->edgeZone(flags, at);
    // Outside any zone the cursor is renewed only while the exit grace still runs.
    if (!raw && !(hoverExitDeadline_ && *hoverExitDeadline_ > uptime())) return;
    const bool bench = context_.benchSwitches().isOn(BenchSwitch::benchlog);
    const double passedAt = uptime();
    const char* cursorClass = bench ? chordHoverCursorClass(graphics.currentSystemCursor(), showingResizeCursor_,
                                                            shownTarget_, cursorOf(*shownTarget_))
                                    : "other";
    graphics.setCursor(cursorOf(*shownTarget_));
    showingResizeCursor_ = true;
    if (bench) {
        // Times the cursor call after the checks have passed; nothing is resolved here, so both
        // fields of the line get the same value.
        const double ms = (uptime() - passedAt) * 1000;
        char line[320];
        std::snprintf(line, sizeof line,
                      "BENCH resize.hover resolver_ms=%.4f commit_ms=%.4f target=%u raw=%u edge=%s source=publish "
                      "origin=reassert win=0 cur=%s",
                      ms, ms, shownTarget_->wid, raw ? raw->wid : 0u, shownTarget_->leading ? "leading" : "trailing",
                      cursorClass);
        context_.logger().log(LogLevel::info, line);
    }
}

}  // namespace kestrune
