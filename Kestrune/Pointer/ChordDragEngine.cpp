/*
 * Decides for each mouse press whether it becomes a window gesture or stays the application's, and
 * then steers the drags and the release that follow. The main tap feeds handleMouseEvent, where a
 * returned event goes on and nullopt swallows it. An edge press is decided at once. A chord or
 * title press is held in pendingPress_ while a tagged synthetic mouse move finds out which window
 * lies under the pointer; resolveProbe then starts the gesture, confirms the title press or gives
 * the events back. Events given back are reposted with a marker, so the engine lets them through
 * the second time. At any moment gestureButton_ or pendingPress_ is set, not both, and either one
 * turns new presses away.
 */
#include "Kestrune/Pointer/ChordDragEngine.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/Pointer/ChordScrollEngine.hpp"
#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Chords/SystemOverlays.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <cmath>

namespace kestrune {

namespace {

/// CGWindowLevelKey kCGCursorWindowLevelKey.
constexpr std::int32_t chordDragCursorLevelKey = 19;


// An empty list contains no point, so an unset group of rectangles blocks nothing.
bool chordDragInAny(const std::vector<Rect>& rects, Point point) {
    for (const Rect& rect : rects)
        if (rect.contains(point)) return true;
    return false;
}

// Returns a copy of the first match, so the caller can go on using it after the with() call that
// lent the list has ended.
std::optional<ChordInputDisplay> chordDragDisplayAt(const std::vector<ChordInputDisplay>& displays, Point point) {
    for (const ChordInputDisplay& display : displays)
        if (display.frame.contains(point)) return display;
    return std::nullopt;
}

}  // namespace

// The tap is active because presses, drags and releases have to be swallowed, not just observed.
// The mask leaves out mouseMoved: the probe move is read by a tap of its own, made in
// createFurtherTaps, so ordinary pointer movement doesn't pass through here.
ChordDragEngine::ChordDragEngine(Graphics& graphics, MainQueue& mainQueue, Logger& logger, ProcessInfo& processInfo,
                                 HostGlide& hostGlide)
    : TapEngine(Setup{graphics,
                      mainQueue,
                      logger,
                      {"chord-drag: tapCreate returned nil — feature unavailable", "chord-drag: tap ENABLED",
                       "chord-drag: tap created but NOT enabled", "chord-drag: tap was disabled by system — re-enabled"},
                      EventTapOptions::active,
                      eventMaskBit(cgEventType::flagsChanged) | eventMaskBit(cgEventType::leftMouseDown) |
                          eventMaskBit(cgEventType::leftMouseDragged) | eventMaskBit(cgEventType::leftMouseUp) |
                          eventMaskBit(cgEventType::rightMouseDown) | eventMaskBit(cgEventType::rightMouseDragged) |
                          eventMaskBit(cgEventType::rightMouseUp)}),
      processInfo_(processInfo),
      hostGlide_(hostGlide) {}

// Makes the two taps that can read which window an event was routed to. They are useful only as a
// pair, so if either is missing the other is released and probesAvailable_ is not set; chord and
// title presses then pass through untouched, while edge drags, which need no probe, go on working.
void ChordDragEngine::createFurtherTaps(const std::shared_ptr<TapEngine>& self, RunLoop& loop) {
    // The callback holds the engine weakly, so the taps don't keep it alive; once it is gone,
    // events simply pass.
    std::weak_ptr<ChordDragEngine> weak = std::static_pointer_cast<ChordDragEngine>(self);
    const auto routed = [weak](std::uint32_t type, const Event& event) -> std::optional<Event> {
        const auto engine = weak.lock();
        if (!engine) return event;
        // Either of these two taps being switched off runs the whole recovery, since a release may
        // have been missed meanwhile.
        if (type == cgEventType::tapDisabledByTimeout || type == cgEventType::tapDisabledByUserInput) {
            engine->reenableTap();
            return event;
        }
        return engine->handleRoutedEvent(type, event);
    };
    const auto title = graphics_.createTap(EventTapLocation::annotatedSession, EventTapPlacement::headInsert,
                                           EventTapOptions::active, eventMaskBit(cgEventType::leftMouseDown), routed,
                                           loop);
    const auto probe = graphics_.createTap(EventTapLocation::annotatedSession, EventTapPlacement::headInsert,
                                           EventTapOptions::active, eventMaskBit(cgEventType::mouseMoved), routed,
                                           loop);
    if (title && probe) {
        // The probe tap stays off until a press is held; left on, it would see every pointer move.
        graphics_.enableTap(*probe, false);
        graphics_.enableTap(*title, true);
        tapRef.with([&](TapBox& box) {
            box.titleTap = title;
            box.probeTap = probe;
        });
        probesAvailable_ = true;
        return;
    }
    if (title) graphics_.releaseTap(*title);
    if (probe) graphics_.releaseTap(*probe);
    postLog(LogLevel::warn, "chord-drag: routing probe unavailable — chord and title drags stay native");
}

std::optional<Event> ChordDragEngine::handleMouseEvent(const Event& event) {
    // Must come first: a reposted press run through pressTest would be held and reposted again
    // without end.
    if (event.integerField(eventField::sourceUserData) == repostMarker) return event;
    const std::uint32_t type = event.type;
    const Point location = event.location;
    switch (type) {
        case cgEventType::leftMouseDown:
        case cgEventType::rightMouseDown:
            return pressTest(event);
        case cgEventType::leftMouseUp:
        case cgEventType::rightMouseUp: {
            const Button button = type == cgEventType::rightMouseUp ? Button::right : Button::left;
            // The pending press is looked at before the gesture, because its release may still
            // have to be reposted together with the press.
            if (pendingPress_ && pendingPress_->button == button) return pendingRelease(event);
            if (!gestureButton_) {
                if (button == Button::left && onLeftRelease) onLeftRelease(location);
                return event;
            }
            // The other button's release during a gesture is passed on, as its press was in
            // pressTest.
            if (*gestureButton_ != button) return event;
            // The state is cleared before onEnd runs, so the callback already finds the engine
            // free for the next press.
            gestureButton_.reset();
            laneEdgeGesture_ = false;
            edgeGesture_ = false;
            setBusy(false);
            if (onEnd) onEnd(location);
            return std::nullopt;
        }
        case cgEventType::leftMouseDragged:
        case cgEventType::rightMouseDragged: {
            const Button button = type == cgEventType::rightMouseDragged ? Button::right : Button::left;
            if (pendingPress_ && pendingPress_->button == button) return pendingDrag(event);
            if (gestureButton_ == button) {
                if (onDrag) onDrag(location);
                return std::nullopt;
            }
            return event;
        }
        case cgEventType::flagsChanged:
            if (onModifiersChanged) onModifiersChanged();
            return event;
        default:
            return event;
    }
}

// Sorts a press into one of four outcomes: chord press held for the probe, edge gesture begun at
// once, title press held for the probe, or event passed on. The tests run from cheap and general
// to specific, and a chord press never reaches the edge and title tests.
std::optional<Event> ChordDragEngine::pressTest(const Event& event) {
    const Snapshot s = snapshot.get();
    if (!s.enabled || gestureButton_ || pendingPress_) return event;
    const Point location = event.location;
    const auto display =
        inputDisplays.with([&](const std::vector<ChordInputDisplay>& all) { return chordDragDisplayAt(all, location); });
    if (!display || !display->acceptsInput) return event;
    if (panelFrames.with([&](const std::vector<Rect>& r) { return chordDragInAny(r, location); })) return event;
    if (stackTracks.with([&](const std::vector<Rect>& r) { return chordDragInAny(r, location); })) return event;

    const KeyModifiers held = chordHeldKeys(event.flags);
    const Button button = event.type == cgEventType::rightMouseDown ? Button::right : Button::left;
    // With the chord held, the left button will move and the right button will resize. The frame
    // test is only a first filter, since another window may cover the point; the probe settles
    // which window is really hit.
    if (ChordScroll::chordHeld(held, s.base)) {
        if (covers.with([&](const std::vector<Rect>& r) { return chordDragInAny(r, location); })) return event;
        const bool onWindow = chordWindows.with([&](const std::map<std::uint32_t, Rect>& windows) {
            for (const auto& [wid, frame] : windows)
                if (frame.contains(location)) return true;
            return false;
        });
        if (!onWindow || !probesAvailable_) return event;
        if (!holdForProbe(event, display->key, std::nullopt, button)) return event;
        return std::nullopt;
    }
    // Edge and title presses need the left button with no modifier at all, so a partial chord goes
    // to the application.
    if (button != Button::left || held.rawValue != 0) return event;

    std::optional<ChordDragController::EdgeZone> zone;
    if (hoverReady(event.flags, location))
        zone = zones.with([&](const std::vector<ChordDragController::EdgeZone>& all) {
            for (const auto& z : all)
                if (z.rect.contains(location)) return std::optional<ChordDragController::EdgeZone>(z);
            return std::optional<ChordDragController::EdgeZone>();
        });
    // Also reached when hoverReady refuses, for instance under a cover, so title zones are still
    // tried there.
    if (!zone) {
        if (onLeftPress) onLeftPress(location, display->key);
        const auto candidates = titleZones.get();
        for (const ChordDragController::TitleZone& title : candidates) {
            // A title zone whose space is still gliding is skipped, as its rectangle may no longer
            // match the window on screen. The first remaining match decides alone; if it can't be
            // held, the press stays native.
            if (!title.rect.contains(location) || hostGlide_.isInMotion(title.space)) continue;
            if (probesAvailable_ && holdForProbe(event, display->key, title.wid, Button::left)) return std::nullopt;
            return event;
        }
        return event;
    }
    // Edge zones get no probe, so the window list is read here to make sure another process's
    // window isn't on top of the zone.
    if (foreignWindowOver(*zone, location, display->frame)) return event;
    gestureButton_ = Button::left;
    setBusy(true);
    laneEdgeGesture_ = zone->crossAxis;
    edgeGesture_ = true;
    // The flag is true from the second click on: a click state of 1 gives false, 2 gives true.
    if (onEdgeBegin) onEdgeBegin(*zone, location, event.integerField(eventField::mouseClickState) > 1, display->key);
    return std::nullopt;
}

// Parks the press and sends a mouse move from the same point to learn its window. Returns false,
// with nothing changed, when the move can't be created; the caller then passes the press on.
bool ChordDragEngine::holdForProbe(const Event& event, const SpaceKey& key,
                                   std::optional<std::uint32_t> titleCandidate, Button button) {
    auto probe = graphics_.createMouseEvent(cgEventType::mouseMoved, event.location, static_cast<std::uint32_t>(button));
    if (!probe) return false;
    ++probeGeneration_;
    // The upper 32 bits hold the prefix that marks a move as a probe, the lower 32 the generation.
    // The third probe carries 3 in the lower half, so a late answer to the second no longer
    // matches the pending press.
    const std::int64_t tag =
        static_cast<std::int64_t>((std::uint64_t{probePrefix} << 32) | std::uint64_t{probeGeneration_});
    PendingPress press;
    press.start = event.location;
    press.down = event;
    press.titleCandidate = titleCandidate;
    press.button = button;
    press.probe = tag;
    press.heldAt = processInfo_.uptime();
    press.key = key;
    pendingPress_ = std::move(press);
    setBusy(true);
    probe->integerFields[eventField::sourceUserData] = tag;
    // The pending press is stored and the tap switched on before posting; otherwise the probe
    // could arrive with nothing to match it or no tap to catch it.
    setProbeEnabled(true);
    graphics_.post(EventTapLocation::hid, *probe);
    return true;
}

// True also when the list cannot be read: the press then stays the application's.
bool ChordDragEngine::foreignWindowOver(const ChordDragController::EdgeZone& zone, Point point,
                                        const Rect& displayFrame) {
    // Asks only for windows above the zone's own, so whatever lies beneath it can't block the
    // edge.
    const auto list = graphics_.windowList(windowListOption::onScreenAboveWindow | windowListOption::onScreenOnly |
                                               windowListOption::excludeDesktopElements,
                                           zone.wid);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return true;
    const Pid own = processInfo_.ownPid();
    const std::int32_t cursorLevel = graphics_.windowLevelForKey(chordDragCursorLevelKey);
    const Rect frames[1] = {displayFrame};
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        if (!entry) continue;
        const auto owner = windowListFields::pid(windowListFields::field(*entry, "kCGWindowOwnerPID"));
        const auto layer = windowListFields::wholeNumber(windowListFields::field(*entry, "kCGWindowLayer"));
        // Skips entries without a readable owner or layer, the engine's own process and anything
        // at the cursor's level, which is always under the pointer.
        if (!owner || !layer || *owner == own || *layer == cursorLevel) continue;
        const auto alpha = windowListFields::realNumber(windowListFields::field(*entry, "kCGWindowAlpha"));
        // A fully transparent window doesn't count; one with no readable alpha is treated as
        // visible.
        if (alpha && *alpha == 0) continue;
        const auto bounds = windowListFields::finiteBounds(*entry);
        if (!bounds || !bounds->contains(point)) continue;
        const PlistValue* nameValue = windowListFields::field(*entry, "kCGWindowOwnerName");
        const std::string* name = nameValue ? nameValue->asString() : nullptr;
        const auto ownerName = name ? std::optional<std::string_view>(*name) : std::nullopt;
        if (SystemOverlays::isFullWidthSystemOverlay(ownerName, *bounds, frames)) continue;
        return true;
    }
    return false;
}

// Serves both further taps. A probe move is swallowed even if its tag is stale, so no application
// sees it; other moves pass. A plain left press is only reported, never held back.
std::optional<Event> ChordDragEngine::handleRoutedEvent(std::uint32_t type, const Event& event) {
    if (type == cgEventType::mouseMoved) {
        const auto userData = static_cast<std::uint64_t>(event.integerField(eventField::sourceUserData));
        if ((userData >> 32) != probePrefix) return event;
        const auto routed = static_cast<std::uint32_t>(event.integerField(eventField::windowUnderPointer));
        resolveProbe(static_cast<std::int64_t>(userData), routed, event.location);
        return std::nullopt;
    }
    if (type != cgEventType::leftMouseDown) return event;
    // The reposted press was already reported through onNativePress when its fate was decided; a
    // second report would count it twice.
    if (event.integerField(eventField::sourceUserData) == repostMarker) return event;
    auto window = static_cast<std::uint32_t>(event.integerField(eventField::windowUnderPointer));
    // Window 0 tells the listener that a press happened but must not be taken as a plain press on
    // a window.
    if (!snapshot.get().enabled || gestureButton_ || pendingPress_ || chordHeldKeys(event.flags).rawValue != 0)
        window = 0;
    if (onNativePress) onNativePress(window, event.location);
    return event;
}

// Acts once per held press: a stale tag, a confirmed title press or one already given back is
// ignored. What follows either turns the press into a gesture or hands it back through
// releasePendingPress.
void ChordDragEngine::resolveProbe(std::int64_t tag, std::uint32_t routed, Point location) {
    if (!pendingPress_ || pendingPress_->wid != 0 || pendingPress_->passthrough || pendingPress_->probe != tag) return;
    setProbeEnabled(false);
    PendingPress& press = *pendingPress_;
    // The answer holds only for the point it was asked about. A press at x 100 accepts a probe at
    // 101 but gives up at 101.5.
    if (std::abs(location.x - press.start.x) > 1 || std::abs(location.y - press.start.y) > 1) {
        releasePendingPress();
        return;
    }
    if (!press.titleCandidate) {
        const bool enabled = snapshot.get().enabled;
        const bool grabbable = chordWindows.with([&](const std::map<std::uint32_t, Rect>& windows) {
            const auto found = windows.find(routed);
            return found != windows.end() && found->second.contains(press.start);
        });
        if (!enabled || !grabbable) {
            releasePendingPress();
            return;
        }
        // The press is taken out before the callbacks run. The busy flag set by holdForProbe stays
        // on and is cleared when the gesture ends.
        const PendingPress taken = std::move(press);
        pendingPress_.reset();
        gestureButton_ = taken.button;
        const auto kind =
            taken.button == Button::right ? ChordDragController::Kind::resize : ChordDragController::Kind::move;
        if (onBegin) onBegin(kind, routed, taken.start, taken.key);
        // Drags that arrived while waiting are replayed in order, so the window catches up with
        // the pointer.
        for (const Event& held : taken.held)
            if (onDrag) onDrag(held.location);
        return;
    }
    // The zone is checked again because title zones may have changed, or a glide begun, since the
    // press.
    if (routed != *press.titleCandidate || !titleZoneHolds(routed, press.start)) {
        releasePendingPress();
        return;
    }
    if (onNativePress) onNativePress(routed, press.start);
    // A nonzero wid marks the title press as confirmed; from here on it is no longer released on a
    // timeout.
    press.wid = routed;
    const std::vector<Event> held = std::exchange(press.held, {});
    for (const Event& event : held) followTitle(event.location);
}

bool ChordDragEngine::titleZoneHolds(std::uint32_t wid, Point start) {
    const auto candidates = titleZones.get();
    for (const ChordDragController::TitleZone& title : candidates)
        if (title.wid == wid && title.rect.contains(start) && !hostGlide_.isInMotion(title.space)) return true;
    return false;
}

// Needs a pending press with its wid set. Returns false while the pointer is still within 3 points
// of the start, so a shaky click stays a click: an offset of (2, 2) gives 8 and waits, (3, 1)
// gives 10 and begins the drag. Once begun, returning near the start doesn't undo it.
bool ChordDragEngine::followTitle(Point location) {
    PendingPress& press = *pendingPress_;
    if (!press.moved) {
        const double dx = location.x - press.start.x;
        const double dy = location.y - press.start.y;
        if (dx * dx + dy * dy <= 9) return false;
        press.moved = true;
        if (onTitleBegin) onTitleBegin(press.wid, press.start, press.key);
    }
    if (onDrag) onDrag(location);
    return true;
}

// Gives an undecided press back to the application: the press first, then the held drags in order.
// The entry stays, marked passthrough, so that later drags and the release are reposted behind
// them. Does nothing for a confirmed or already released press, so callers needn't check.
void ChordDragEngine::releasePendingPress() {
    if (!pendingPress_ || pendingPress_->wid != 0 || pendingPress_->passthrough) return;
    setProbeEnabled(false);
    PendingPress& press = *pendingPress_;
    if (onNativePress) onNativePress(0, press.start);
    repost(press.down);
    for (const Event& held : press.held) repost(held);
    press.held.clear();
    press.passthrough = true;
}

std::optional<Event> ChordDragEngine::pendingDrag(const Event& event) {
    PendingPress& press = *pendingPress_;
    // Reposted rather than returned, so the drag takes the same route as the press before it and
    // can't overtake it.
    if (press.passthrough) {
        repost(event);
        return std::nullopt;
    }
    if (press.wid != 0) {
        if (!followTitle(event.location)) return std::nullopt;
        // The application never received the press, so it gets a plain move instead of a drag
        // without a beginning.
        Event moved = event;
        moved.type = cgEventType::mouseMoved;
        return moved;
    }
    press.held.push_back(event);
    // The wait is measured only when a drag arrives. The current drag is already in the held list
    // and is reposted with the rest, hence the nullopt below.
    if (processInfo_.uptime() - press.heldAt > 0.1) releasePendingPress();
    return std::nullopt;
}

// Ends a pending press in whichever state it is: undecided, given back, dragged by its title or
// merely clicked. The entry is cleared first, so callbacks find no press pending.
std::optional<Event> ChordDragEngine::pendingRelease(const Event& event) {
    const PendingPress press = std::move(*pendingPress_);
    pendingPress_.reset();
    setBusy(false);
    // Released before the probe answered: the whole sequence of press, drags and release is
    // replayed as an ordinary click or drag.
    if (press.wid == 0 && !press.passthrough) {
        setProbeEnabled(false);
        if (onNativePress) onNativePress(0, press.start);
        repost(press.down);
        for (const Event& held : press.held) repost(held);
        repost(event);
        return std::nullopt;
    }
    if (press.passthrough) {
        repost(event);
        return std::nullopt;
    }
    if (press.moved) {
        // As in pendingDrag, the release becomes a move, because the application never saw the
        // button go down.
        if (onEnd) onEnd(event.location);
        Event moved = event;
        moved.type = cgEventType::mouseMoved;
        return moved;
    }
    // An unmoved title press is a click in the title bar.
    repost(press.down);
    repost(event);
    return std::nullopt;
}

// Marks a copy with repostMarker, which handleMouseEvent and handleRoutedEvent both check, and
// posts it at the HID level so it travels the full route again.
void ChordDragEngine::repost(const Event& event) {
    Event copy = event;
    copy.integerFields[eventField::sourceUserData] = repostMarker;
    graphics_.post(EventTapLocation::hid, copy);
}

void ChordDragEngine::setProbeEnabled(bool enabled) {
    const auto probe = tapRef.with([](const TapBox& box) { return box.probeTap; });
    if (probe) graphics_.enableTap(*probe, enabled);
}

// The release of a running gesture or pending press may have been lost while
// the tap was off: each one whose button is up now ends as its release would
// have ended it, so no later press is refused and no later release is taken
// for a stale one.
void ChordDragEngine::reenableTap() {
    const auto isUp = [&](Button button) {
        return !graphics_.buttonState(EventSourceState::combinedSessionState, static_cast<std::uint32_t>(button));
    };
    if (gestureButton_) {
        const bool up = isUp(*gestureButton_);
        if (edgeGesture_) {
            // An edge gesture is cancelled, not ended. A lane edge is cancelled even with the
            // button still down; gestureButton_ then stays set, so the coming release is still
            // swallowed.
            if (laneEdgeGesture_ || up)
                if (onCancel) onCancel();
        } else if (up) {
            if (onEnd) onEnd(graphics_.cursorLocation());
        }
        if (up) {
            gestureButton_.reset();
            edgeGesture_ = false;
            laneEdgeGesture_ = false;
            setBusy(false);
        }
    }
    const TapBox box = tapRef.get();
    if (box.titleTap) graphics_.enableTap(*box.titleTap, true);
    if (pendingPress_ && isUp(pendingPress_->button)) {
        const Point pointer = graphics_.cursorLocation();
        const PendingPress& press = *pendingPress_;
        const std::uint32_t upType =
            press.button == Button::right ? cgEventType::rightMouseUp : cgEventType::leftMouseUp;
        // Stands in for the lost release, at the pointer's present position. It reads the pending
        // press, which therefore may be reset only after the branches below.
        const auto release = [&] {
            if (auto made = graphics_.createMouseEvent(upType, pointer, static_cast<std::uint32_t>(press.button)))
                repost(*made);
        };
        if (press.wid != 0 && press.moved) {
            if (onEnd) onEnd(pointer);
        } else if (press.wid != 0) {
            repost(press.down);
            release();
        } else if (!press.passthrough) {
            releasePendingPress();
            release();
        }
        pendingPress_.reset();
        setBusy(false);
    } else {
        // With the button still down, an undecided press is given back, since its probe may have
        // been lost too; a confirmed title press carries on.
        releasePendingPress();
    }
    reenableMainTap();
}

// Tells whether the point may react to hovering at all, leaving aside a running gesture and
// covers, which hoverReady adds.
bool ChordDragEngine::hoverEligible(std::uint64_t flags, Point point) const {
    if (!snapshot.get().enabled || chordHeldKeys(flags).rawValue != 0) return false;
    const auto display =
        inputDisplays.with([&](const std::vector<ChordInputDisplay>& all) { return chordDragDisplayAt(all, point); });
    if (!display || !display->acceptsInput) return false;
    if (panelFrames.with([&](const std::vector<Rect>& r) { return chordDragInAny(r, point); })) return false;
    return !stackTracks.with([&](const std::vector<Rect>& r) { return chordDragInAny(r, point); });
}

bool ChordDragEngine::hoverReady(std::uint64_t flags, Point point) const {
    if (pointerBusy.get() || !hoverEligible(flags, point)) return false;
    return !covers.with([&](const std::vector<Rect>& r) { return chordDragInAny(r, point); });
}

// Uses the same conditions and the same first-match order as pressTest, so the zone found on hover
// is the one a press would take, unless a foreign window lies over it.
std::optional<ChordDragController::EdgeZone> ChordDragEngine::edgeZone(std::uint64_t flags, Point point) const {
    if (!hoverReady(flags, point)) return std::nullopt;
    return zones.with([&](const std::vector<ChordDragController::EdgeZone>& all) {
        for (const auto& zone : all)
            if (zone.rect.contains(point)) return std::optional<ChordDragController::EdgeZone>(zone);
        return std::optional<ChordDragController::EdgeZone>();
    });
}

}  // namespace kestrune
