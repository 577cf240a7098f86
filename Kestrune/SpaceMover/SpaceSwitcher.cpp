#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"

namespace kestrune {

void SpaceSwitcher::postSpaceSwitchKey(Graphics& graphics, Logger& logger, std::uint16_t keyCode) {
    auto down = graphics.createKeyboardEvent(EventSourceState::hidSystemState, keyCode, true);
    auto up = graphics.createKeyboardEvent(EventSourceState::hidSystemState, keyCode, false);
    if (!down || !up) {
        logger.log(LogLevel::warn, "SpaceSwitcher: failed to create CGEvent");
        return;
    }
    // Control alone, whatever the user holds at the moment.
    down->flags = modifierFlag::control;
    up->flags = modifierFlag::control;
    graphics.post(EventTapLocation::hid, *down);
    graphics.post(EventTapLocation::hid, *up);
}

}  // namespace kestrune
