#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

namespace kestrune {

namespace {

constexpr double idleInterval = 2.0;
constexpr double minimapInterval = 0.5;
constexpr double contentRefreshDelay = 0.45;
/// How long after Mission Control closes a shown minimap keeps the quick pace.
constexpr double afterMissionControlSeconds = 5.0;

}  // namespace

void WindowManager::scheduleDesktopOrderPoll() {
    runRecoveryPass();
    if (startup.spaceOrderPollWork) startup.spaceOrderPollWork->cancel();
    checkDesktopOrder();
    // A shown minimap lists the Desktops, so it is kept in step sooner; with
    // the Mission Control detector running, only around Mission Control,
    // where Desktops are made, removed and reordered.
    const bool minimapShown = collaborators.minimap && collaborators.minimap->anyShown();
    double interval = minimapShown ? minimapInterval : idleInterval;
    if (minimapShown && context_.benchSwitches().isOn(BenchSwitch::idlepolls) &&
        context_.missionControlDetectorActive) {
        const MissionControlPresence& presence = context_.missionControlPresence();
        const double now = context_.host().processInfo().uptime();
        const bool seenOpen = presence.isOpen || presence.changedAt > 0;
        if (!presence.isOpen && (!seenOpen || now - presence.changedAt >= afterMissionControlSeconds))
            interval = idleInterval;
    }
    std::weak_ptr<WindowManager> weak = weak_from_this();
    startup.spaceOrderPollWork =
        context_.host().mainQueue().after(interval, [weak] {
            if (auto self = weak.lock()) self->scheduleDesktopOrderPoll();
        });
}

void WindowManager::checkDesktopOrder() {
    if (tileHosting.tilingPaused) return;
    const bool minimapShown = collaborators.minimap && collaborators.minimap->anyShown();
    if (!minimapShown && (!settings().boolSetting("menu-bar.show-desktops", true) ||
                          !SpacesService::displaysHaveSeparateSpaces(context_)))
        return;
    const std::string signature = SpacesService::topologySignature(context_);
    if (startup.lastSpaceOrderSignature == signature) return;
    // A Desktop created or removed.
    tileHosting.passOwnershipReads.invalidate();
    // The content refresh renews the stored signature; until it has, every poll says so again.
    context_.logger().log(LogLevel::info, "space order changed (MC reorder/create/destroy) → recompute");
    scheduleContentRefresh(contentRefreshDelay);
}

}  // namespace kestrune
