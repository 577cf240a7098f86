/*
 * Turns a Desktop switch request into one key press: the request picks a key code, and the posting
 * function sends it as a down and up pair.
 */
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"

namespace kestrune {

void SpaceSwitcher::postSpaceSwitchKey(Graphics& graphics, Logger& logger, std::uint16_t keyCode) {
    auto down = graphics.createKeyboardEvent(EventSourceState::hidSystemState, keyCode, true);
    auto up = graphics.createKeyboardEvent(EventSourceState::hidSystemState, keyCode, false);
    // Both events must exist before either is posted, so a failure can't leave a key down without
    // its key up.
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

void SpaceSwitcher::pressDesktopSwitchKey(Graphics& graphics, Logger& logger, std::int64_t amount,
                                          std::uint8_t kind) {
    constexpr std::uint8_t absolute = 1;
    constexpr std::uint8_t none = 255;
    if (kind == none) return;
    if (kind == absolute) {
        if (amount < 1 || amount > static_cast<std::int64_t>(desktopKeys.size())) return;
        // Desktop numbers start at 1 and the array at 0: amount 5 reads index 4, key code 23.
        postSpaceSwitchKey(graphics, logger, desktopKeys[static_cast<std::size_t>(amount - 1)]);
        return;
    }
    postSpaceSwitchKey(graphics, logger, amount >= 0 ? rightKey : leftKey);
}

}  // namespace kestrune
