#include "Sim/World/World.hpp"

#include <cmath>
#include <utility>

namespace kestrune::sim {

namespace {

constexpr std::uint32_t anyPointerTracking =
    panelTracking::enteredAndExited | panelTracking::mouseMoved | panelTracking::cursorUpdate;

}  // namespace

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

void World::sendPanelEvent(WindowNumber number, PanelEvent event, std::optional<MonitorEvent> monitored) {
    const PanelState* state = panel(number);
    if (!state) return;
    Client* client = runningClient(state->owner);
    const auto handler = panelHandlers_.find(number);
    if (!client || handler == panelHandlers_.end()) return;
    // The event's place in the panel's window, bottom-left like its frame.
    const Rect frame = state->window.frame;  // top-left
    const Point global = event.location;     // top-left
    event.screenLocation = flipped(Rect{global, Size{0, 0}}).origin;
    event.location = Point{global.x - frame.origin.x, frame.origin.y + frame.size.height - global.y};
    const Pid owner = state->owner;
    std::vector<MonitorId> locals;
    if (monitored) locals = monitors_.localWatching(owner, monitored->type);
    scheduler_.post(client->lane, 0, [this, owner, event, monitored, locals, take = handler->second] {
        if (monitored)
            for (MonitorId monitor : locals)
                if (!monitors_.callLocal(monitor, *monitored)) {
                    // A monitor answering nothing swallows the press.
                    noteDidUpdate(owner);
                    return;
                }
        (void)take(event);
        noteDidUpdate(owner);
    });
}

bool World::routePanelEvent(const Event& event, std::optional<WindowNumber> under) {
    if (!std::isfinite(event.location.x) || !std::isfinite(event.location.y)) return false;
    const std::optional<Point> before = std::exchange(routedPointer_, event.location);
    PanelEvent base;
    base.location = event.location;
    base.modifierFlags = event.flags;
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
            pressedPanel_ = *panelUnder;
            const MonitorEvent seen{left ? eventType::leftMouseDown : eventType::rightMouseDown, event.flags, now(),
                                    *panelUnder, 0, std::nullopt, event.location};
            // A non-activating panel's press leaves its process where it was.
            sendPanelEvent(*panelUnder, kindOf(left ? PanelEvent::Kind::leftDown : PanelEvent::Kind::rightDown, base),
                           seen);
            return true;
        }
        case cgEventType::leftMouseDragged:
            if (pressedPanel_) sendPanelEvent(*pressedPanel_, kindOf(PanelEvent::Kind::leftDragged, base), std::nullopt);
            break;
        case cgEventType::leftMouseUp:
        case cgEventType::rightMouseUp:
            if (pressedPanel_) {
                const bool left = event.type == cgEventType::leftMouseUp;
                sendPanelEvent(*pressedPanel_, kindOf(left ? PanelEvent::Kind::leftUp : PanelEvent::Kind::rightUp, base),
                               std::nullopt);
                pressedPanel_.reset();
            }
            break;
        case cgEventType::scrollWheel: {
            if (!panelUnder) break;
            PanelEvent scroll = kindOf(PanelEvent::Kind::scrollWheel, base);
            scroll.hasPreciseScrollingDeltas = event.integerField(eventField::scrollIsContinuous) != 0;
            scroll.scrollingDeltaY = scroll.hasPreciseScrollingDeltas ? event.doubleField(eventField::scrollPointDeltaAxis1)
                                                                      : event.doubleField(eventField::scrollDeltaAxis1);
            scroll.scrollingDeltaX = scroll.hasPreciseScrollingDeltas ? event.doubleField(eventField::scrollPointDeltaAxis2)
                                                                      : event.doubleField(eventField::scrollDeltaAxis2);
            sendPanelEvent(*panelUnder, scroll, std::nullopt);
            break;
        }
        default: break;
    }

    // Crossing into or out of a panel, and moves over it.
    const bool moving = event.type == cgEventType::mouseMoved || event.type == cgEventType::leftMouseDragged;
    if (!moving) return false;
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
        if (hoveredPanel_ && tracks(*hoveredPanel_, panelTracking::enteredAndExited))
            sendPanelEvent(*hoveredPanel_, kindOf(PanelEvent::Kind::exited, base), std::nullopt);
        hoveredPanel_ = tracked;
        if (tracked && tracks(*tracked, panelTracking::enteredAndExited))
            sendPanelEvent(*tracked, kindOf(PanelEvent::Kind::entered, base), std::nullopt);
        if (tracked && tracks(*tracked, panelTracking::cursorUpdate))
            sendPanelEvent(*tracked, kindOf(PanelEvent::Kind::cursorUpdate, base), std::nullopt);
    }
    if (event.type == cgEventType::mouseMoved && tracked && tracks(*tracked, panelTracking::mouseMoved))
        sendPanelEvent(*tracked, kindOf(PanelEvent::Kind::moved, base), std::nullopt);
    return false;
}

}  // namespace kestrune::sim
