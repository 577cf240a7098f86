#include "Kestrune/WindowMover/WindowMover.hpp"

#include <string>

namespace kestrune {

void WindowMover::postMouseEvent(Graphics& graphics, Logger* logger, std::uint32_t type, std::int64_t deltaX,
                                 Point at) {
    constexpr std::uint32_t leftButton = 0;
    auto event = graphics.createMouseEvent(type, at, leftButton);
    if (!event) {
        if (logger)
            logger->log(LogLevel::warn, "WindowMover: failed to create " + std::to_string(type) + " mouse event");
        return;
    }
    // The merged state of every source, as an event made from it would carry.
    event->sourceState = static_cast<std::int32_t>(EventSourceState::hidSystemState);
    if (deltaX != 0) event->integerFields[eventField::mouseDeltaX] = deltaX;
    graphics.post(EventTapLocation::hid, *event);
}

}  // namespace kestrune
