#include "Kestrune/WindowManager/WindowManager.hpp"

#include <variant>

namespace kestrune {

namespace {

constexpr double eventRefreshDelay = 0.05;

}  // namespace

void WindowManager::dispatchWindowEvent(const AXEvent& event) {
    if (const auto* activated = std::get_if<AXEvent::AppActivated>(&event.value))
        followExternalActivation(activated->pid);
    if (const auto* destroyed = std::get_if<AXEvent::WindowDestroyed>(&event.value);
        destroyed && !tileHosting.tilingPaused)
        handleWindowDestroyed(destroyed->window);
    if (const auto* resized = std::get_if<AXEvent::WindowResized>(&event.value);
        resized && !tileHosting.tilingPaused)
        observeNativeMoveOrResize(resized->window, false);
    scheduleRefresh(false, false, eventRefreshDelay);
}

}  // namespace kestrune
