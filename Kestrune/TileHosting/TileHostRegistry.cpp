/*
 * Looks up hosts by window, handing out copies that must be stored to take effect, and decides
 * whether a desktop is hosted.
 */
#include "Kestrune/TileHosting/TileHostRegistry.hpp"

namespace kestrune {

std::optional<SpaceId> TileHostRegistry::hostSpace(WindowNumber window) const {
    const auto found = hosts_.find(window);
    if (found == hosts_.end()) return std::nullopt;
    return found->second.space;
}

std::optional<TileHost> TileHostRegistry::host(WindowNumber window) const {
    const auto found = hosts_.find(window);
    if (found == hosts_.end()) return std::nullopt;
    return found->second;
}

bool TileHostRegistry::available(int osMajor, bool tileHostFailed, const std::function<bool()>& tileHostGate,
                                 const std::function<bool()>& asyncMoveGate) {
    if (osMajor < 27 || tileHostFailed) return false;
    return tileHostGate() && asyncMoveGate();
}

// No cooldown reads as one that ended at 0. A pause until 102 still blocks at 101.9 and no longer
// at 102.
bool TileHostRegistry::canvasHosted(bool available, std::optional<double> cooldownUntil, double now) {
    return available && cooldownUntil.value_or(0) <= now;
}

}  // namespace kestrune
