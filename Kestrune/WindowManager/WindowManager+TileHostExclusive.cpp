/*
 * Passes exclusive placement, and the gate for columns that have been backed off, to an
 * ExclusivePlacement that lasts for one call.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/ExclusivePlacement.hpp"

// Exclusive placement and the backed-off column gate: entry points into ExclusivePlacement.

namespace kestrune {

// No value is an answer of its own, apart from true and false, so callers must handle all three.
std::optional<bool> WindowManager::gateBackedOffColumn(WindowNumber window, const Canvas& canvas,
                                                       const std::set<WindowNumber>& plannedNative) {
    return ExclusivePlacement(*this).gateBackedOffColumn(window, canvas, plannedNative);
}
bool WindowManager::placeExclusiveTile(ManagedWindow& window, const Rect& logical, const Canvas& canvas,
                                       const DisplayInfo& display, bool hidden) {
    return ExclusivePlacement(*this).placeExclusiveTile(window, logical, canvas, display, hidden);
}

}  // namespace kestrune
