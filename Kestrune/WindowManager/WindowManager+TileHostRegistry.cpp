/*
 * Answers whether tile hosting is available and which Space a hosted window belongs to, and
 * announces changes of availability. The failure flag and the per-Space cooldowns in tileHosting
 * feed those answers.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// The registry of tile hosts and whether hosting is available: entry points
// into TileHostRegistry.

namespace kestrune {

bool WindowManager::tileHostingAvailable() const {
    SpaceMover& mover = context_.spaceMover();
    // The two gates are passed as callables, leaving it to available() when to ask them.
    return TileHostRegistry::available(
        context_.host().processInfo().osVersion().major, tileHosting.tileHostFailed,
        [&mover] { return mover.tileHostGate(); }, [&mover] { return mover.asyncMoveGate(); });
}

bool WindowManager::isHostedCanvas(const Canvas& canvas) const {
    // Stays empty when the Space has no cooldown entry. A cooldown end is measured against process
    // uptime, not the time of day.
    std::optional<double> until;
    if (const auto found = tileHosting.tileHostCooldown.find(canvas.key); found != tileHosting.tileHostCooldown.end())
        until = found->second.until;
    return TileHostRegistry::canvasHosted(tileHostingAvailable(), until, context_.host().processInfo().uptime());
}

std::optional<SpaceId> WindowManager::hostSpace(WindowNumber window) const { return model.tileHosts.hostSpace(window); }

std::optional<SpaceId> WindowManager::hostedHome(WindowNumber window) const {
    // The container's own Space is no Desktop: a snapshot would drop the window.
    const auto host = model.tileHosts.host(window);
    if (!host || host->key.spaceID == 0) return std::nullopt;
    return host->key.spaceID;
}

void WindowManager::setTileHostFailed(bool failed) {
    // An unchanged flag returns early, so repeated reports cause no new announcement or refresh.
    if (tileHosting.tileHostFailed == failed) return;
    tileHosting.tileHostFailed = failed;
    // Must follow the assignment, because availability is worked out anew from the flag.
    publishTileHostingAvailability();
    if (!failed && startup.started) scheduleRefresh(false, false, 0.15);
}

void WindowManager::publishTileHostingAvailability() {
    // Read once, so the listener and the cover check act on the same answer.
    const bool available = tileHostingAvailable();
    if (collaborators.onTileHostingChanged) collaborators.onTileHostingChanged(available);
    if (!available) hideDragCursorCovers();
}

}  // namespace kestrune
