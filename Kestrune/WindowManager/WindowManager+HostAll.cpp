#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"

namespace kestrune {

// The native path: what tile hosting does when no desktop can be hosted.
void WindowManager::hostAll(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                            std::set<WindowNumber> held, const std::optional<std::set<WindowNumber>>& movable,
                            bool continuous, bool passThrough) {
    if (!isSessionActive()) return;
    if (tileHosting.tileOverviewHeld) return;
    if (desktopTransition().isRunning(display.uuid)) return;
    if (canvas.key.spaceID != 0 && context_.skyLight().spaceType(canvas.key.spaceID) != SpaceType::user) return;
    for (const auto& window : std::vector(canvas.windows)) updateNativeFullscreenOwnership(*window, false, false);
    if (tileSpaceSwitches_.count(display.uuid)) return;

    const auto tiled = canvas.tiledWindows();
    if (movable)
        for (const auto& window : tiled)
            if (!movable->count(window->windowID)) held.insert(window->windowID);
    if (chordDrag_ && !chordDrag_->edgeResize && chordDrag_->key == canvas.key) held.insert(chordDrag_->wid);
    if (groupFollow_ && groupFollow_->key == canvas.key)
        for (const auto& [sibling, frame] : groupFollow_->siblings) held.insert(sibling);

    if (!isHostedCanvas(canvas)) glidePass.glidePassReasons.push_back("no-hosting");

    // No window is retained for a desktop switch until hosts are.
    requestScreenUpdateHold(false);
    for (const auto& window : tiled)
        if (!releaseTileHost(*window, std::nullopt, true)) held.insert(window->windowID);
    PlacementRequest request;
    request.hosted = held;
    request.allowSlide = continuous;
    request.verifyBeforeWrite = passThrough;
    request.hostAll = false;
    request.shouldPlace = [this](ManagedWindow& window) {
        return !updateNativeFullscreenOwnership(window, false, false);
    };
    request.mayRerun = true;
    ProcessInfo& info = context_.host().processInfo();
    const PlacementEnvironment environment{currentLayoutConfiguration(settings()), context_.logger(),
                                           [&info] { return info.newUUID(); },
                                           context_.benchSwitches().value(BenchSwitch::prehome)};
    placeWindows(context_.frameWriteServices(), environment, canvas, display, allDisplays, request);
    closeScreenUpdateHold();
}

}  // namespace kestrune
