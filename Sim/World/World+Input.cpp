#include "Sim/World/World.hpp"

namespace kestrune::sim {

namespace {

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

// No taps yet: every location leads straight to delivery, in posting order.
void World::postEvent(Pid pid, EventTapLocation location, const Event& event) {
    posted_.push_back(PostedEvent{pid, location, event, now()});
    if (event.type == cgEventType::keyDown || event.type == cgEventType::keyUp) {
        const bool down = event.type == cgEventType::keyDown;
        if (knobs_.postedCountsAsInput) {
            if (down) {
                state_.keyboard.keysDown.insert(event.keyCode);
            } else {
                state_.keyboard.keysDown.erase(event.keyCode);
            }
        }
        routeKey(event.keyCode, down, false, event.flags);
        return;
    }
    if (isHorizontalDockSwipe(event)) dockSwipe(event);
    if (isVerticalDockSwipe(event)) verticalDockSwipe(event);
}

}  // namespace kestrune::sim
