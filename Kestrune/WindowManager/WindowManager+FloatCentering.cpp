/*
 * Forwards three float operations to a FloatSwitch built afresh for each call, and implements the
 * toggle command on top of them. The command looks up the focused window in the model by id,
 * resolves the display of its canvas and hands both to setFloating with the opposite of the
 * window's present state. If the focus, the window or the display can't be found, it logs one
 * warning and returns false.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatSwitch.hpp"

#include <string>

namespace kestrune {

bool WindowManager::canTile(ManagedWindow& window) { return FloatSwitch(*this).canTile(window); }

bool WindowManager::setFloating(ManagedWindow& window, bool floating, Canvas& canvas, const DisplayInfo& display,
                                bool focusTiled) {
    return FloatSwitch(*this).setFloating(window, floating, canvas, display, focusTiled);
}

void WindowManager::centerFloatingWindow(ManagedWindow& window, const DisplayInfo& display, std::int64_t cascade) {
    FloatSwitch(*this).centerFloatingWindow(window, display, cascade);
}

bool WindowManager::toggleFloatCommand() {
    const auto unmanaged = [this] {
        context_.logger().log(LogLevel::warn, "toggleFloat: focused window not managed on any canvas");
        return false;
    };
    // Unlike the sends, a focused float counts too.
    const auto focused = confirmCommandFocus();
    if (!focused) return unmanaged();
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows) {
            if (window->windowID != focused->windowID) continue;
            // The toggle stops before it changes anything if the canvas key names a display that
            // can't be resolved.
            const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
            if (!display) return unmanaged();
            snoozeSelectionNoted(*window);
            // The canvas and window stay alive through the switch's layout pass.
            const std::shared_ptr<Canvas> holder = canvas;
            const std::shared_ptr<ManagedWindow> target = window;
            // Returning from here also leaves both loops, so they never step on through lists the
            // switch may have changed.
            return setFloating(*target, !target->isFloating(), *holder, *display, true);
        }
    return unmanaged();
}

}  // namespace kestrune
