#include "Kestrune/Shell/ControlRouterWiring.hpp"

#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

void wireControlRouter(ControlRouter& router, const std::shared_ptr<WindowManager>& manager) {
    std::weak_ptr<WindowManager> weak = manager;
    router.isStarted = [weak] {
        const auto wm = weak.lock();
        return wm && wm->startup.started;
    };
    router.performCommand = [weak](const CommandIdentity& command) {
        const auto wm = weak.lock();
        return wm && wm->performCommand(command, CommandOrigin::cli);
    };
    // Each note is handed out once, with the reply of the command that left it.
    router.takeActionNote = [weak]() -> std::optional<std::string> {
        const auto wm = weak.lock();
        return wm ? std::exchange(wm->notes.lastActionNote, std::nullopt) : std::nullopt;
    };
    router.gatherMonitors = [weak] {
        const auto wm = weak.lock();
        return wm ? MonitorList{wm->monitorInfos()} : MonitorList{};
    };
    router.gatherSpaces = [weak] {
        const auto wm = weak.lock();
        return wm ? SpaceList{wm->spaceInfos()} : SpaceList{};
    };
    router.gatherCanvases = [weak] {
        const auto wm = weak.lock();
        return wm ? CanvasList{wm->canvasInfos()} : CanvasList{};
    };
    router.gatherFocusedWindow = [weak] {
        const auto wm = weak.lock();
        return wm ? wm->focusedWindowReply() : FocusedWindowReply{};
    };
    router.windowFocus = [weak](const WindowFocusParams& params) -> ControlOutcome<FocusedWindowReply> {
        const auto wm = weak.lock();
        if (!wm) return ControlFailure{"tiling is off"};
        auto result = wm->focusWindow(params.windowID);
        if (!result) return ControlFailure{result.error()};
        return *result;
    };
}

}  // namespace kestrune
