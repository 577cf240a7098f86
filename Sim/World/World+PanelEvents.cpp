/*
 * Routes pointer and key events to panels and takes panels down. routePanelEvent and keyToPanel
 * choose a panel and build an event in global coordinates; sendPanelEvent converts it to the
 * panel's window and posts it to the owner's lane, where local monitors run before the handler.
 * pressedPanel_ ties drags and releases to the panel that was pressed, and hoveredPanel_ remembers
 * where the pointer was for entries and exits. Both are dropped when a panel loses its handler,
 * which is why closing and releasing go through setPanelEventHandler.
 */
#include "Sim/KeyboardLayouts/UTF16Text.hpp"
#include "Sim/World/World.hpp"

#include <cmath>
#include <utility>

namespace kestrune::sim {

namespace {

// A panel with none of these bits is not taken as hovered; activeAlways alone is not enough.
constexpr std::uint32_t anyPointerTracking =
    panelTracking::enteredAndExited | panelTracking::mouseMoved | panelTracking::cursorUpdate;

}  // namespace

// An empty handler removes the current one. takesEvents mirrors whether a handler is set, and
// routing reads that flag rather than the handler table. The panel itself may already be gone; the
// table and the two remembered numbers are still cleaned up.
void World::setPanelEventHandler(WindowNumber panel, PanelEventHandler handler) {
    const bool takes = static_cast<bool>(handler);
    if (PanelState* state = this->panel(panel)) state->takesEvents = takes;
    if (takes) {
        panelHandlers_[panel] = std::move(handler);
        return;
    }
    panelHandlers_.erase(panel);
    if (pressedPanel_ == panel) pressedPanel_.reset();
    if (hoveredPanel_ == panel) hoveredPanel_.reset();
}

// The button's place in top-left coordinates, or nothing for a panel that is hidden, not closable,
// or under 20 wide or high. A panel at (100, 50) has it at (108, 58), 12 by 12.
std::optional<Rect> World::closeButton(WindowNumber number) {
    const PanelState* state = panel(number);
    if (!state || !state->closable || !state->visible) return std::nullopt;
    constexpr double inset = 8;
    constexpr double diameter = 12;
    const Rect frame = state->window.frame;  // top-left
    if (frame.size.width < inset + diameter || frame.size.height < inset + diameter) return std::nullopt;
    return Rect{Point{frame.origin.x + inset, frame.origin.y + inset}, Size{diameter, diameter}};
}

bool World::pressCloseButton(WindowNumber number) {
    if (!closeButton(number)) return false;
    // A result from closeButton means the panel exists, so the lookup can be dereferenced here.
    Client* client = runningClient(panel(number)->owner);
    if (!client) return false;
    // performClose: on the owner's main thread, as every event of its panels.
    scheduler_.post(client->lane, 0, [this, number] { closePanel(number); });
    return true;
}

// Runs the handler within the call, not through the scheduler, so the handler can close or release
// the same panel before this returns. Whatever is needed afterwards is read beforehand, and the
// state pointer is fetched again.
void World::closePanel(WindowNumber number) {
    PanelState* state = panel(number);
    if (!state || closingPanels_.count(number)) return;
    const Pid owner = state->owner;
    const bool released = state->releasedWhenClosed;
    // Cleared before the handler runs, so a nested or later close does not report the loss of key
    // again.
    const bool wasKey = std::exchange(state->key, false);
    // The will-close notification comes while the panel still stands, from
    // within the close; the handler of a released panel is taken first, so
    // a close it makes itself closes without hearing it again, and a kept
    // panel's close from within its will-close does nothing more.
    if (const auto handler = panelHandlers_.find(number); handler != panelHandlers_.end()) {
        // A copy, because removing the handler below erases the table entry it comes from.
        const PanelEventHandler take = handler->second;
        if (released) setPanelEventHandler(number, nullptr);
        closingPanels_.insert(number);
        PanelEvent event;
        event.timestamp = now();
        if (wasKey) {
            event.kind = PanelEvent::Kind::resignedKey;
            (void)take(event);
        }
        // The resignedKey call may have removed the panel, in which case there is no will-close to
        // report.
        if (panel(number)) {
            event.kind = PanelEvent::Kind::willClose;
            (void)take(event);
        }
        closingPanels_.erase(number);
        // The old pointer dangles if the handler released the panel, so it is looked up again. If
        // the panel is gone, nothing is left to order out or erase.
        state = panel(number);
        if (!state) return;
    }
    if (!released) {
        // Ordered out, to be shown again.
        if (state->visible) {
            state->visible = false;
            noteVisibleChange();
        }
        // Noted even if the panel was already hidden, while a visible change is noted only when
        // visibility really changed.
        noteDidUpdate(owner);
        return;
    }
    std::erase(state_.zOrder, number);
    // Needed even though a released panel's handler was taken above: the will-close call may have
    // set a new one, and this also clears the pressed and hovered numbers again.
    setPanelEventHandler(number, nullptr);
    state_.panels.erase(number);
    forgetPanelContent(number);
    noteVisibleChange();
    noteDidUpdate(owner);
}

// Removes the panel at once, whatever releasedWhenClosed says, and sends neither resignedKey nor
// willClose.
void World::releasePanel(WindowNumber number) {
    const PanelState* state = panel(number);
    if (!state) return;
    const Pid owner = state->owner;
    setPanelEventHandler(number, nullptr);
    std::erase(state_.zOrder, number);
    state_.panels.erase(number);
    forgetPanelContent(number);
    noteVisibleChange();
    noteDidUpdate(owner);
}

// Expects event.location in global top-left coordinates. The event is dropped without notice when
// the panel, its running owner or its handler is missing. A null seen means that no local monitor
// is asked.
void World::sendPanelEvent(WindowNumber number, PanelEvent event, const MonitorEvent* seen) {
    const PanelState* state = panel(number);
    if (!state) return;
    Client* client = runningClient(state->owner);
    const auto handler = panelHandlers_.find(number);
    if (!client || handler == panelHandlers_.end()) return;
    // The event's place in the panel's window, bottom-left like its frame.
    const Rect frame = state->window.frame;  // top-left
    const Point global = event.location;     // top-left
    event.screenLocation = flipped(Rect{global, Size{0, 0}}).origin;
    // For a panel at (100, 50) and 200 high, the global point (130, 70) becomes (30, 50 + 200 -
    // 70) = (30, 180), measured from the bottom left.
    event.location = Point{global.x - frame.origin.x, frame.origin.y + frame.size.height - global.y};
    const Pid owner = state->owner;
    // "panel.cgEvent" `drop`: a mouse event comes without its window-server event.
    if (faults_.armedFor("panel.cgEvent")) {
        const FaultSubject subject{{"pid", std::to_string(owner)},
                                   {"bundle", client->setup.bundle},
                                   {"window", std::to_string(number)}};
        if (auto effect = faults_.hit("panel.cgEvent", subject, now()); effect && effect->kind == FaultEffectKind::drop)
            event.hasCGEvent = false;
    }
    // Copied for the lane: the caller's event is gone by the time it runs.
    const std::optional<MonitorEvent> monitored = seen ? std::optional<MonitorEvent>(*seen) : std::nullopt;
    std::vector<MonitorId> locals;
    // Monitors are chosen at posting time, so one added before the task runs does not see this
    // event.
    if (monitored) locals = monitors_.localWatching(owner, monitored->type);
    // The handler is copied into the task, so an event already posted still reaches it after the
    // panel changes or loses its handler.
    scheduler_.post(client->lane, 0, [this, owner, event, monitored, locals, take = handler->second] {
        if (monitored)
            for (MonitorId monitor : locals)
                if (!monitors_.callLocal(monitor, *monitored)) {
                    // A monitor answering nothing swallows the press.
                    noteDidUpdate(owner);
                    // The remaining monitors are not asked either, and the handler does not run.
                    return;
                }
        (void)take(event);
        noteDidUpdate(owner);
    });
}

// The frontmost client's key panel comes before any non-activating one. Neither loop stops at a
// match, so among several the last in the order of state_.panels is taken.
std::optional<WindowNumber> World::keyPanelTakingKeys() const {
    std::optional<WindowNumber> keyPanel;
    for (const auto& [number, state] : state_.panels)
        if (state.owner == state_.frontmost && state.key && state.visible && panelHandlers_.count(number))
            keyPanel = number;
    // A non-activating panel takes the keys as the key window without its
    // client becoming active, as long as it may be key.
    if (!keyPanel)
        for (const auto& [number, state] : state_.panels)
            if (state.nonActivating && state.key && state.canBecomeKey && state.visible && panelHandlers_.count(number))
                keyPanel = number;
    return keyPanel;
}

// True means that a panel was chosen for the key, not that its handler has run, since delivery is
// posted to the owner's lane.
bool World::keyToPanel(std::uint16_t keyCode, bool down, bool autorepeat, std::uint64_t flags) {
    const std::optional<WindowNumber> keyPanel = keyPanelTakingKeys();
    if (!keyPanel) return false;
    PanelEvent event;
    event.kind = down ? PanelEvent::Kind::keyDown : PanelEvent::Kind::keyUp;
    event.location = state_.pointer;
    event.modifierFlags = flags;
    event.timestamp = now();
    event.keyCode = keyCode;
    event.isRepeat = autorepeat;
    const auto& layouts = state_.keyboard.layouts;
    // With an unknown layout or key both texts stay empty, but the key event is still sent.
    if (const auto layout = layouts.find(state_.keyboard.layout); layout != layouts.end())
        if (const auto texts = layout->second.keys.find(keyCode); texts != layout->second.keys.end()) {
            const auto textFor = [&](std::uint32_t modifierState) -> std::optional<std::string> {
                const auto text = texts->second.find(modifierState);
                if (text == texts->second.end()) return std::nullopt;
                return utf8FromUTF16(text->second);
            };
            constexpr std::uint32_t shiftState = 2;
            event.charactersIgnoringModifiers = textFor(0);
            // Only shift selects another text. A key without a shifted text then has empty
            // characters, though charactersIgnoringModifiers may be set.
            event.characters = (flags & modifierFlag::shift) ? textFor(shiftState) : textFor(0);
        }
    const MonitorEvent monitored{down ? eventType::keyDown : eventType::keyUp, flags, now(), *keyPanel, keyCode,
                                 event.characters, state_.pointer};
    sendPanelEvent(*keyPanel, event, &monitored);
    return true;
}

// True only for a press on a panel that takes events. Drags, releases, scrolls, pinches and moves
// return false even when a panel was sent one.
bool World::routePanelEvent(const Event& event, std::optional<WindowNumber> under) {
    // Rejected before routedPointer_ changes, so an infinite or NaN position does not become the
    // previous position of the next event.
    if (!std::isfinite(event.location.x) || !std::isfinite(event.location.y)) return false;
    const std::optional<Point> before = std::exchange(routedPointer_, event.location);
    PanelEvent base;
    base.location = event.location;
    base.modifierFlags = event.flags;
    // Scaled from nanoseconds to seconds: 2500000000 becomes 2.5.
    base.timestamp = static_cast<double>(event.timestamp) / 1e9;
    base.clickCount = event.integerField(eventField::mouseClickState);
    const auto kindOf = [](PanelEvent::Kind kind, PanelEvent from) {
        from.kind = kind;
        return from;
    };
    // The panel under the pointer that takes events; a panel ignoring the mouse is never under it.
    std::optional<WindowNumber> panelUnder;
    if (under)
        if (const PanelState* state = panel(*under); state && state->takesEvents && !state->ignoresMouse)
            panelUnder = under;
    // Besides the bit itself, the owner must be frontmost unless the panel has activeAlways. A
    // background client's panel can therefore become hovered without being sent an entry.
    const auto tracks = [&](WindowNumber number, std::uint32_t bit) {
        const PanelState* state = panel(number);
        if (!state || !(state->tracking & bit)) return false;
        return (state->tracking & panelTracking::activeAlways) != 0 || state_.frontmost == state->owner;
    };

    switch (event.type) {
        case cgEventType::leftMouseDown:
        case cgEventType::rightMouseDown: {
            if (!panelUnder) return false;
            const bool left = event.type == cgEventType::leftMouseDown;
            // Remembered so that drags and the release go to this panel even after the pointer has
            // left it.
            pressedPanel_ = *panelUnder;
            const MonitorEvent seen{left ? eventType::leftMouseDown : eventType::rightMouseDown, event.flags, now(),
                                    *panelUnder, 0, std::nullopt, event.location};
            // "panel.event" `duplicate:<n>`: a left press reaches the panel n times, with one timestamp.
            std::uint32_t copies = 1;
            if (left && faults_.armedFor("panel.event"))
                if (const PanelState* state = panel(*panelUnder))
                    if (const Client* client = runningClient(state->owner)) {
                        const FaultSubject subject{{"pid", std::to_string(state->owner)},
                                                   {"bundle", client->setup.bundle},
                                                   {"window", std::to_string(*panelUnder)}};
                        if (auto effect = faults_.hit("panel.event", subject, now());
                            effect && effect->kind == FaultEffectKind::duplicate)
                            copies = effect->count;
                    }
            // A non-activating panel's press leaves its process where it was.
            for (std::uint32_t copy = 0; copy < copies; ++copy)
                sendPanelEvent(*panelUnder,
                               kindOf(left ? PanelEvent::Kind::leftDown : PanelEvent::Kind::rightDown, base), &seen);
            // The press is claimed even if sendPanelEvent dropped it because the owner is not
            // running.
            return true;
        }
        case cgEventType::leftMouseDragged:
            // Breaks rather than returns, because a drag also moves the pointer and can cross
            // panel edges below.
            if (pressedPanel_) sendPanelEvent(*pressedPanel_, kindOf(PanelEvent::Kind::leftDragged, base), nullptr);
            break;
        case cgEventType::leftMouseUp:
        case cgEventType::rightMouseUp:
            if (pressedPanel_) {
                const bool left = event.type == cgEventType::leftMouseUp;
                sendPanelEvent(*pressedPanel_, kindOf(left ? PanelEvent::Kind::leftUp : PanelEvent::Kind::rightUp, base),
                               nullptr);
                // Cleared on the release of either button, so later drags are not sent until
                // another press on a panel.
                pressedPanel_.reset();
            }
            break;
        case cgEventType::scrollWheel: {
            // Goes to the panel under the pointer, not to a pressed one.
            if (!panelUnder) break;
            PanelEvent scroll = kindOf(PanelEvent::Kind::scrollWheel, base);
            scroll.hasPreciseScrollingDeltas = event.integerField(eventField::scrollIsContinuous) != 0;
            // Continuous devices report point deltas and others line deltas, so the flag decides
            // which field is read. Axis 1 is vertical and axis 2 horizontal.
            scroll.scrollingDeltaY = scroll.hasPreciseScrollingDeltas ? event.doubleField(eventField::scrollPointDeltaAxis1)
                                                                      : event.doubleField(eventField::scrollDeltaAxis1);
            scroll.scrollingDeltaX = scroll.hasPreciseScrollingDeltas ? event.doubleField(eventField::scrollPointDeltaAxis2)
                                                                      : event.doubleField(eventField::scrollDeltaAxis2);
            sendPanelEvent(*panelUnder, scroll, nullptr);
            break;
        }
        case cgEventType::gesture: {
            // Other kinds of gesture share this event type, so only a zoom is turned into a
            // magnify event.
            if (!panelUnder || event.integerField(eventField::gestureHIDType) != eventField::gestureZoomHIDType) break;
            PanelEvent pinch = kindOf(PanelEvent::Kind::magnify, base);
            pinch.magnification = event.doubleField(eventField::gestureMagnification);
            sendPanelEvent(*panelUnder, pinch, nullptr);
            break;
        }
        default: break;
    }

    // Crossing into or out of a panel, and moves over it.
    const bool moving = event.type == cgEventType::mouseMoved || event.type == cgEventType::leftMouseDragged;
    if (!moving) return false;
    // Decides which panel counts as hovered. Unlike tracks, it does not ask whether the owner is
    // frontmost, so hoveredPanel_ follows the pointer across background panels too.
    const auto tracking = [&](std::optional<WindowNumber> number) -> std::optional<WindowNumber> {
        if (!number) return std::nullopt;
        const PanelState* state = panel(*number);
        if (!state || !state->takesEvents || !(state->tracking & anyPointerTracking)) return std::nullopt;
        return number;
    };
    // A tracking panel that came under the resting pointer holds it without
    // an entry: leaving it is an exit (a tracking area made with the pointer inside).
    if (!hoveredPanel_ && before) hoveredPanel_ = tracking(windowAt(*before));
    const std::optional<WindowNumber> tracked = tracking(under);
    if (tracked != hoveredPanel_) {
        // The exit is sent before the entry. hoveredPanel_ is updated whether or not either panel
        // wants these events, so each crossing is handled once.
        if (hoveredPanel_ && tracks(*hoveredPanel_, panelTracking::enteredAndExited))
            sendPanelEvent(*hoveredPanel_, kindOf(PanelEvent::Kind::exited, base), nullptr);
        hoveredPanel_ = tracked;
        if (tracked && tracks(*tracked, panelTracking::enteredAndExited))
            sendPanelEvent(*tracked, kindOf(PanelEvent::Kind::entered, base), nullptr);
        // Sent on crossing into the panel, not on each move within it.
        if (tracked && tracks(*tracked, panelTracking::cursorUpdate))
            sendPanelEvent(*tracked, kindOf(PanelEvent::Kind::cursorUpdate, base), nullptr);
    }
    // Drags can cause entries and exits but not moved events; the pressed panel has already been
    // sent them as leftDragged.
    if (event.type == cgEventType::mouseMoved && tracked && tracks(*tracked, panelTracking::mouseMoved))
        sendPanelEvent(*tracked, kindOf(PanelEvent::Kind::moved, base), nullptr);
    return false;
}

}  // namespace kestrune::sim
