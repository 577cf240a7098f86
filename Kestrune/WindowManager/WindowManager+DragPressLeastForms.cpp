#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Neighbours of the drag presses at their least until their features land:
// each tells `collaborators.onStep` and answers the neutral value.

namespace kestrune {

namespace {

/// A settle asked for while a button is held waits this long for the release.
constexpr double dragSettlePollSeconds = 0.025;

}  // namespace

std::optional<WindowManager::LocatedWindow> WindowManager::locateWindow(WindowNumber window) {
    for (const auto& [key, canvas] : model.canvases)
        for (std::size_t i = 0; i < canvas->windows.size(); ++i) {
            if (canvas->windows[i]->windowID != window) continue;
            const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
            if (!display) return std::nullopt;
            return LocatedWindow{canvas, *display, static_cast<std::int64_t>(i), canvas->windows[i]};
        }
    return std::nullopt;
}

void WindowManager::recordMissionControlPress(Point point) {
    if (!context_.missionControlPresence().isOpen) return;
    recovery.recoveryMCPress = point;
    noteStep("recordMissionControlPress");
}

}  // namespace kestrune
