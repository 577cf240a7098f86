#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Each completes "The snooze has ended. The window returns once ".
constexpr const char* tilingOffReason = "tiling is switched on again";
constexpr const char* appInFrontReason = "its app is no longer in front";
constexpr const char* desktopSettlingReason = "the Desktop switch settles";
constexpr const char* desktopHiddenReason = "its Desktop is showing";
constexpr double desktopSwitchSettle = 1.0;

}  // namespace

void WindowManager::startSnoozes() {
    std::weak_ptr<WindowManager> weak = weak_from_this();
    WindowSnoozeController& controller = snoozes();
    controller.observeWindow = [weak](const AXElement& element, Pid pid) {
        if (auto self = weak.lock()) self->observers().observeWindow(element, pid);
    };
    controller.restoreEligibility = [weak](const WindowSnoozeIdentity& identity) {
        auto self = weak.lock();
        return self ? self->snoozeRestoreEligibility(identity) : WindowSnoozeEligibility::unknown();
    };
    controller.onNativeSelection = [weak](const AXElement& element) {
        if (auto self = weak.lock()) self->handleSnoozeSelection(element);
    };
    controller.start();
}

WindowSnoozeEligibility WindowManager::snoozeRestoreEligibility(const WindowSnoozeIdentity& identity) {
    Host& host = context_.host();
    if (tileHosting.tilingPaused) return WindowSnoozeEligibility::deferred(tilingOffReason);
    const auto front = host.workspace().frontmostApplication();
    if (!front) return WindowSnoozeEligibility::unknown();
    if (front->pid == identity.pid) return WindowSnoozeEligibility::deferred(appInFrontReason);
    if (host.processInfo().uptime() - desktops.lastSpaceChangeUptime < desktopSwitchSettle)
        return WindowSnoozeEligibility::deferred(desktopSettlingReason);
    const auto displays = DisplayInfo::all(context_.displayModel());
    if (displays.empty()) return WindowSnoozeEligibility::unknown();
    std::vector<SpaceId> current;
    for (const DisplayInfo& display : displays) {
        const auto space = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
        if (!space) return WindowSnoozeEligibility::unknown();
        current.push_back(*space);
    }
    for (const SpaceId space : current) {
        const auto windows = context_.skyLight().windowsOnSpace(space, true);
        if (!windows) return WindowSnoozeEligibility::unknown();
        if (std::find(windows->begin(), windows->end(), identity.windowID) != windows->end())
            return WindowSnoozeEligibility::eligible();
    }
    return WindowSnoozeEligibility::deferred(desktopHiddenReason);
}

void WindowManager::handleSnoozeSelection(const AXElement& element) {
    const auto front = context_.axClient().frontmostFocusedWindow();
    if (!front || !(front->window == element)) return;
    if (!followExternalActivation(front->application.pid)) handleFocusChanged(true);
}

std::string WindowManager::unsnoozeForSelection(const AXElement& element) {
    const auto existing = snoozes().record(element);
    if (!existing || existing->phase == WindowSnoozePhase::restored) return {};
    const auto outcome = snoozes().unsnoozeChecked(element);
    return outcome ? std::string() : outcome.error().message;
}

}  // namespace kestrune
