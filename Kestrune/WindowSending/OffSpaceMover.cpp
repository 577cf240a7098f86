/*
 * Moves a window known only by its number to a user Space, through the bridged mover. Each refusal
 * comes before the send lock is taken, so an early return leaves no lock to release. Past that
 * point the code runs straight through: records are updated, the move is issued and the lock's end
 * is queued, whatever the mover answered.
 */
#include "Kestrune/WindowSending/OffSpaceMover.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/DesktopSendPreparation.hpp"
#include "Kestrune/WindowSending/SendLock.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kestrune {

bool OffSpaceMover::send(WindowNumber window, SpaceId space) {
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    const bool recovering = manager_.recovery.applyingRecovery;
    DesktopSendPreparation preparation(manager_);
    // A move made by recovery skips this group check, and further down keeps the smart claim as
    // well.
    if (!recovering && manager_.refuseGroupLeavingDesktop({window})) return false;
    if (preparation.sendInFlight()) return false;
    const std::string wid = std::to_string(window);
    if (!manager_.bridgedMoverAvailable()) {
        logger.log(LogLevel::info, "sendWindow(off-space): bridged mover unavailable \u2014 can't move wid=" + wid +
                                       " without a live element");
        return false;
    }
    SkyLight& skyLight = context.skyLight();
    if (skyLight.spaceType(space) != SpaceType::user || !manager_.displayForSpace(space)) {
        logger.log(LogLevel::info, "sendWindow(off-space): unknown target space " + std::to_string(space));
        return false;
    }
    // A window of a full-screen Space stays with it.
    SpaceMover& mover = context.spaceMover();
    if (const auto spaces = mover.bridgedSpacesForWindow(window);
        spaces && std::any_of(spaces->begin(), spaces->end(),
                              [&](SpaceId s) { return skyLight.spaceType(s) == SpaceType::fullscreen; }))
        return false;

    SendLock::begin(manager_);
    // Replaces the window's earlier arrival record, stamped with the uptime before the move is
    // issued.
    manager_.model.moveArrivals[window] = {context.host().processInfo().uptime(), std::nullopt};
    manager_.dropPendingCreate(window);
    if (!recovering) preparation.endSmartClaim(window);
    const bool issued = mover.moveWindowToSpace(static_cast<std::int32_t>(window), space);
    // Noted only for an issued move, so recovery holds no note of one that never started.
    if (issued) manager_.noteRecoveryMove(window, space);
    logger.log(LogLevel::info, "send drag\u2192space " + std::to_string(space) + " (bridged, off-space) wid=" + wid +
                                   " issued=" + (issued ? "true" : "false"));
    // Runs for a failed issue too; otherwise the lock would stay held and block later sends.
    SendLock::endLater(manager_, endDelay, false);
    return issued;
}

}  // namespace kestrune
