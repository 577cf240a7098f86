#include "Kestrune/Switcher/SwitcherController.hpp"

// What the window manager's switcher commands call: open the switcher, move
// its cursor while it is shown, and switch between the full switcher and the
// float switcher without losing the focus to hand back.

namespace kestrune {
namespace {

SwitcherKey switcherStepKey(std::int64_t direction) {
    return direction >= 0 ? SwitcherKey{SwitcherKey::Next{}} : SwitcherKey{SwitcherKey::Prev{}};
}

}  // namespace

void SwitcherController::toggleOrCycle(std::int64_t direction) {
    if (floatScope) {
        if (visible) {
            reshow(nullptr, false, false);
            return;
        }
        floatScope = nullptr;
    }
    if (!visible) {
        show(false, false, false);
        return;
    }
    model.handleKey(switcherStepKey(direction));
}

void SwitcherController::showFloats(std::function<std::set<WindowNumber>()> scope, std::int64_t direction) {
    if (visible) {
        if (!floatScope) {
            reshow(std::move(scope), false, false);
            return;
        }
        model.handleKey(switcherStepKey(direction));
        return;
    }
    floatScope = std::move(scope);
    show(false, true, false);
}

void SwitcherController::reshow(std::function<std::set<WindowNumber>()> scope, bool jump, bool canvas) {
    // The switcher itself is not the application to return to.
    const std::optional<RunningApp> app = previousApp;
    const std::optional<WindowNumber> window = previousWindowID;
    hide(false, true);
    const bool keepScope = static_cast<bool>(scope);
    floatScope = std::move(scope);
    show(jump, keepScope, canvas);
    previousApp = app;
    previousWindowID = window;
}

}  // namespace kestrune
