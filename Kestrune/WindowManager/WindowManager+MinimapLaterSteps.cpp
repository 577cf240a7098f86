#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>

// Services of later features that the minimap model calls, at their least:
// stacks and groups do not decorate items yet.

namespace kestrune {

std::vector<MinimapItem> WindowManager::decorateMinimapItems(std::vector<MinimapItem> items, const Canvas&,
                                                             const DisplayInfo&) {
    return items;
}

}  // namespace kestrune
