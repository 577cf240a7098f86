#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/EdgeZonePublisher.hpp"

// The pointer zones of hosted tiles: entry point into EdgeZonePublisher.

namespace kestrune {

void WindowManager::publishEdgeZones() { EdgeZonePublisher(*this).publish(); }
void WindowManager::publishEdgeZones(std::span<const DisplayInfo> displays, const Canvas* current) {
    EdgeZonePublisher(*this).publish(displays, current);
}

}  // namespace kestrune
