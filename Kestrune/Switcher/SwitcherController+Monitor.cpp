#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/Switcher/KeyablePanel.hpp"

// The process's own events while the switcher is shown, before any panel
// sees them: jump-key releases counted once, Option let go during an Option
// strip drag, Escape during a card drag, and the modifiers of each press.

namespace kestrune {
namespace {

constexpr std::uint64_t monitorOptionFlag = 0x80000;
constexpr std::uint16_t monitorEscapeKey = 53;

}  // namespace

std::optional<MonitorEvent> SwitcherController::handleLocalEvent(const MonitorEvent& event) {
    if (event.type == eventType::keyUp && visible)
        for (const auto& [uuid, panel] : panels)
            if (panel->panels().isKey(panel->id())) {
                // The key panel's own key-up then never sees it: one release, counted once.
                jumpKeyReleased(event.keyCode);
                return std::nullopt;
            }
    const bool option = (event.modifierFlags & monitorOptionFlag) != 0;
    if (event.type == eventType::flagsChanged && optionHeld) {
        optionHeld = option;
        if (!option && model.stripDrag()) {
            model.setStripDrag(std::nullopt);
            return std::nullopt;
        }
    } else {
        optionHeld = option;
    }
    if (event.type == eventType::keyDown && event.keyCode == monitorEscapeKey && model.isDragging()) {
        model.handleKey(SwitcherKey{SwitcherKey::Cancel{}});
        return std::nullopt;
    }
    if (event.type == eventType::leftMouseDown) {
        model.mouseDownModifiers = event.modifierFlags;
        model.dragEndedForPress = false;
    }
    return event;
}

}  // namespace kestrune
