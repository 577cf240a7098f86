#include "Sim/World/World.hpp"

#include "Platform/Graphics/InputEvents.hpp"

#include <cmath>
#include <optional>

namespace kestrune::sim {

namespace {

constexpr std::uint32_t sourceProcessField = 41;

// The flag a modifier key's flags change shows while it is held; none for another key.
std::optional<std::uint64_t> modifierKeyFlag(std::uint16_t keyCode) {
    switch (keyCode) {
        case 54:
        case 55: return modifierFlag::command;
        case 56:
        case 60: return modifierFlag::shift;
        case 58:
        case 61: return modifierFlag::option;
        case 59:
        case 62: return modifierFlag::control;
        case 57: return modifierFlag::capsLock;
        case 63: return modifierFlag::function;
        default: return std::nullopt;
    }
}

bool isHorizontalDockSwipe(const Event& event) {
    return event.integerField(eventField::gestureEventType) == 30 &&
           event.integerField(eventField::gestureHIDType) == 23 &&
           event.integerField(eventField::gestureSwipeMotion) == 1;
}

bool isVerticalDockSwipe(const Event& event) {
    return event.integerField(eventField::gestureEventType) == 30 &&
           event.integerField(eventField::gestureHIDType) == 23 &&
           event.integerField(eventField::gestureSwipeMotion) == 2;
}

}  // namespace

void World::postEvent(Pid pid, EventTapLocation location, const Event& posted) {
    // Taps read the poster's process in field 41; the user's input has 0 there.
    Event event = posted;
    event.integerFields[sourceProcessField] = pid;
    posted_.push_back(PostedEvent{pid, location, posted, now()});
    if (event.type == cgEventType::keyDown || event.type == cgEventType::keyUp) {
        if (knobs_.postedCountsAsInput) {
            if (event.type == cgEventType::keyDown) {
                state_.keyboard.keysDown.insert(event.keyCode);
            } else {
                state_.keyboard.keysDown.erase(event.keyCode);
            }
        }
    }
    // A mouse event posted at HID moves the pointer, as the hardware's would.
    if (location == EventTapLocation::hid && event.type >= cgEventType::leftMouseDown &&
        event.type <= cgEventType::rightMouseDragged && std::isfinite(event.location.x) &&
        std::isfinite(event.location.y))
        state_.pointer = event.location;
    tapPasses_.push_back(TapPass{pid, event, static_cast<std::uint32_t>(location), {}});
    runTapPasses();
}

void World::deliverEvent(Pid pid, const Event& event) {
    (void)pid;
    if (event.type == cgEventType::keyDown) pressedKeys_.insert(event.keyCode);
    if (event.type == cgEventType::keyUp) pressedKeys_.erase(event.keyCode);
    if (event.type == cgEventType::flagsChanged) {
        if (const auto flag = modifierKeyFlag(event.keyCode); flag && (event.flags & *flag)) pressedKeys_.insert(event.keyCode);
        else if (flag) pressedKeys_.erase(event.keyCode);
    }
    if (event.type == cgEventType::keyDown || event.type == cgEventType::keyUp) {
        // Field 8 marks a key repeat.
        routeKey(event.keyCode, event.type == cgEventType::keyDown, event.integerField(8) != 0, event.flags);
        return;
    }
    if (isHorizontalDockSwipe(event)) dockSwipe(event);
    if (isVerticalDockSwipe(event)) verticalDockSwipe(event);
    const bool pointerEvent = (event.type >= cgEventType::leftMouseDown && event.type <= cgEventType::rightMouseDragged) ||
                              event.type == cgEventType::scrollWheel || event.type == cgEventType::gesture ||
                              (event.type >= cgEventType::otherMouseDown && event.type <= cgEventType::otherMouseDragged);
    if (!pointerEvent) return;
    const auto number = windowAt(event.location);
    // A press on a panel's close button closes it; its content never hears the press.
    if (event.type == cgEventType::leftMouseDown && number)
        if (const auto button = closeButton(*number); button && button->contains(event.location)) {
            pressCloseButton(*number);
            return;
        }
    // A press in a window of the program that may become key activates the
    // program (unless it is a non-activating panel) and makes it key, before
    // the window hears the press.
    if ((event.type == cgEventType::leftMouseDown || event.type == cgEventType::rightMouseDown) && number)
        if (const PanelState* pressed = panel(*number); pressed && !pressed->ignoresMouse && pressed->canBecomeKey) {
            const Pid owner = pressed->owner;
            if (!pressed->nonActivating && state_.frontmost != owner) activate(owner);
            makePanelKey(*number);
        }
    // A titled panel's title bar takes its own press and moves the panel by its drags.
    if (panelTitleDrag(event, number)) return;
    // The status items and an open menu take their presses first.
    bool toAllMonitors = false;
    const std::optional<StatusItemId> pressedItem = pressedStatusItem_;
    if (routeStatusItemEvent(event, toAllMonitors)) {
        const MonitorEvent seen{event.type, event.flags, now(), 0, 0, std::nullopt, event.location};
        // The system's own drag of a menu-bar item: seen by every global monitor.
        const auto item = pressedStatusItem_ ? pressedStatusItem_ : pressedItem;
        const Pid itemOwner = item && statusItem(*item) ? statusItem(*item)->owner : 0;
        for (Pid owner : toAllMonitors ? monitors_.owners() : std::vector<Pid>{}) {
            Client* client = runningClient(owner);
            if (!client) continue;
            for (MonitorId monitor : monitors_.watching(owner, false, event.type))
                scheduler_.post(client->lane, 0, [this, monitor, seen, owner] {
                    monitors_.call(monitor, seen);
                    noteDidUpdate(owner);
                });
        }
        // Other processes' monitors see a press on an item as on any window of another.
        if (!toAllMonitors && itemOwner != 0)
            for (Pid owner : monitors_.owners()) {
                Client* client = runningClient(owner);
                if (!client || owner == itemOwner) continue;
                for (MonitorId monitor : monitors_.watching(owner, state_.frontmost == owner, event.type))
                    scheduler_.post(client->lane, 0, [this, monitor, seen, owner] {
                        monitors_.call(monitor, seen);
                        noteDidUpdate(owner);
                    });
            }
        return;
    }
    const bool toPanel = routePanelEvent(event, number);
    const Pid panelOwner = toPanel && number && state_.panels.count(*number) ? state_.panels.at(*number).owner : 0;
    if (event.type == cgEventType::mouseMoved || event.type == cgEventType::leftMouseDown ||
        event.type == cgEventType::rightMouseDown || event.type == cgEventType::otherMouseDown ||
        event.type == cgEventType::leftMouseUp || event.type == cgEventType::leftMouseDragged) {
        const MonitorEvent seen{event.type, event.flags, now(), number.value_or(0), 0, std::nullopt, event.location};
        for (Pid owner : monitors_.owners()) {
            Client* client = runningClient(owner);
            // A press on its own panel was shown to its local monitors already.
            if (!client || (owner == panelOwner && event.type != cgEventType::mouseMoved)) continue;
            for (MonitorId monitor : monitors_.watching(owner, state_.frontmost == owner, event.type))
                scheduler_.post(client->lane, 0, [this, monitor, seen, owner] {
                    monitors_.call(monitor, seen);
                    noteDidUpdate(owner);
                });
        }
    }
    appDragInput(event, number);
    if (!number) return;
    const WindowRef ref = window(*number);
    // A client's panel takes the event on its main lane.
    if (const auto panel = state_.panels.find(*number); panel != state_.panels.end()) noteDidUpdate(panel->second.owner);
    if (!ref.app) return;
    // The window server brings a pressed window and its application forward.
    if (event.type == cgEventType::leftMouseDown || event.type == cgEventType::rightMouseDown)
        landClick(ref.app->pid, *number);
    receivedMouse_.push_back(ReceivedMouseEvent{ref.app->pid, event.type, event.location,
                                                event.integerField(eventField::mouseButtonNumber),
                                                event.integerField(eventField::mouseClickState)});
}

}  // namespace kestrune::sim
