#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

namespace kestrune {

namespace {

constexpr double idleInterval = 2.0;
constexpr double minimapInterval = 0.5;
constexpr double contentRefreshDelay = 0.45;

}  // namespace

void WindowManager::scheduleDesktopOrderPoll() {
    runRecoveryPass();
    if (startup.spaceOrderPollWork) startup.spaceOrderPollWork->cancel();
    checkDesktopOrder();
    // A shown minimap lists the Desktops, so it is kept in step sooner. (The
    // Mission Control label overlay, which would stretch this while Mission
    // Control stays shut, comes with its feature.)
    const bool minimapShown = collaborators.minimap && collaborators.minimap->anyShown();
    std::weak_ptr<WindowManager> weak = weak_from_this();
    startup.spaceOrderPollWork =
        context_.host().mainQueue().after(minimapShown ? minimapInterval : idleInterval, [weak] {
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
