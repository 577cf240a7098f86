#pragma once

// What the menu-bar Desktop strip shows of one Desktop.

#include "Kestrune/Minimap/MinimapPreviewWindow.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <vector>

namespace kestrune {

struct MenuBarDesktopPreviewData {
    /// The global Desktop number, else the number asked for.
    std::int64_t number = 0;
    SpaceId spaceID = 0;
    bool isCurrent = false;
    std::vector<MinimapPreviewWindow> windows;
    friend bool operator==(const MenuBarDesktopPreviewData&, const MenuBarDesktopPreviewData&) = default;
};

}  // namespace kestrune
