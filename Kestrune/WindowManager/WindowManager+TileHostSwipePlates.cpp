#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/OverviewSwipePlates.hpp"

// Pending plates of an overview swipe: entry points into OverviewSwipePlates.

namespace kestrune {

void WindowManager::handleOverviewSwipePhase(std::int64_t phase) {
    OverviewSwipePlates(*this).handleOverviewSwipePhase(phase);
}
void WindowManager::beginSwipePlates(std::int64_t generation) { OverviewSwipePlates(*this).beginSwipePlates(generation); }

}  // namespace kestrune
