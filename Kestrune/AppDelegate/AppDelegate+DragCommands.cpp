/*
 * Connects the bridge's drag hooks to window manager methods through one small adapter. The
 * manager is held weakly, so a command that comes after it is gone does nothing.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

// The command bridge's developer drag commands: each reaches the window
// manager while it lives.

namespace kestrune {

void AppDelegate::wireDragCommands() {
    std::weak_ptr<WindowManager> weak = windowManager;
    // Takes a pointer to a member function and returns a closure that fits the hook's own
    // parameters, which it passes on by value. Any result of the method is dropped.
    const auto withManager = [weak](auto action) {
        return [weak, action](auto... arguments) {
            if (auto manager = weak.lock()) (manager.get()->*action)(arguments...);
        };
    };
    CommandBridge& hooks = *bridge;
    hooks.onDragOther = withManager(&WindowManager::simulateDragToOtherDisplay);
    hooks.onSimResize = withManager(&WindowManager::simulateResize);
    hooks.onReorder = withManager(&WindowManager::simulateReorder);
    hooks.onMinimapReorder = withManager(&WindowManager::minimapReorder);
    hooks.onMinimapResize = withManager(&WindowManager::minimapResizeWindow);
    hooks.onSwitcherReorder = withManager(&WindowManager::reorderFromSwitcher);
    hooks.onSimDragWin = withManager(&WindowManager::simulateDragToSlot);
    hooks.onSimNudgeWin = withManager(&WindowManager::simulateNudge);
    hooks.onMoveToMonitor = withManager(&WindowManager::simulateMoveToMonitor);
    hooks.onAxisDump = withManager(&WindowManager::canvasDump);
    // The manager takes the axis by its letter.
    hooks.onAxisOverride = [weak](const std::string& display, std::optional<Axis> axis) {
        if (auto manager = weak.lock())
            manager->overrideDisplayAxis(display, axis ? std::optional<std::string>(axis->isHorizontal() ? "h" : "v")
                                                       : std::nullopt);
    };
}

}  // namespace kestrune
