#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/HiddenStackPark.hpp"

// The hidden stack park: an entry point into HiddenStackPark.

namespace kestrune {

bool WindowManager::parkHiddenStackChild(ManagedWindow& window, const DisplayInfo& display,
                                         const std::vector<DisplayInfo>& allDisplays, bool continuous,
                                         TileHost& host, const Rect& logical) {
    return HiddenStackPark(*this).parkHiddenStackChild(window, display, allDisplays, continuous, host, logical);
}

}  // namespace kestrune
