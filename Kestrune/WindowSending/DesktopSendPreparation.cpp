/*
 * Clears the way for a desktop send and writes the records that mark it, or takes them back.
 * prepare runs its refusals first, then the releases, then the records, so a false result leaves
 * no new arrival behind. undo is for a send that stops after prepare has succeeded.
 */
#include "Kestrune/WindowSending/DesktopSendPreparation.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

bool DesktopSendPreparation::sendInFlight() {
    if (!manager_.desktops.isSendingWindow) return false;
    manager_.context().logger().log(LogLevel::info, "send: already in progress \u2014 ignoring");
    return true;
}

bool DesktopSendPreparation::prepare(ManagedWindow& window, const SpaceKey& from, SpaceId target,
                                     const std::optional<SpaceKey>& followTarget) {
    const WindowNumber id = window.windowID;
    const bool recovering = manager_.recovery.applyingRecovery;
    // Recovery skips this group check and, further down, leaves the window's smart claim in place.
    if (!recovering && manager_.refuseGroupLeavingDesktop({id})) return false;
    if (sendInFlight()) return false;
    if (manager_.updateNativeFullscreenOwnership(window, false, false)) return false;
    if (manager_.context().skyLight().spaceType(target) != SpaceType::user || manager_.tileHosting.tileOverviewHeld)
        return false;
    if (!manager_.releaseTileHost(id, std::nullopt, true)) return false;
    if (!manager_.releaseFromFloatHostForSend(id, from)) return false;
    // The uptime also identifies the send: MinimizedLanding compares it exactly to tell this send
    // from a later one.
    manager_.model.moveArrivals[id] = {manager_.context().host().processInfo().uptime(), followTarget};
    manager_.dropPendingCreate(id);
    if (!recovering) endSmartClaim(id);
    return true;
}

void DesktopSendPreparation::undo(WindowNumber window) {
    manager_.model.moveArrivals.erase(window);
    manager_.floats.floatHostSentAway.erase(window);
}

void DesktopSendPreparation::endSmartClaim(WindowNumber window) {
    manager_.endSmartClassification(window);
    manager_.setSmartMembership(window, std::nullopt);
    manager_.smartStrips.smartBlocked.erase(window);
}

}  // namespace kestrune
