#pragma once

// One desktop pill of a minimap.

#include "Kestrune/Minimap/MinimapPreviewWindow.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapDesktop {
    /// Position among the display's desktops.
    std::int64_t index = 0;
    /// The global desktop number.
    std::int64_t number = 0;
    bool isCurrent = false;
    SpaceId spaceID = 0;
    std::int64_t windowCount = 0;
    /// Windows the desktop's close-all action acts on.
    std::int64_t closableWindowCount = 0;
    std::vector<MinimapPreviewWindow> previewWindows;
    std::optional<std::string> customName;
    /// The name came from automatic naming, not from the user.
    bool nameIsAI = false;
    std::optional<std::string> summary;
    friend bool operator==(const MinimapDesktop&, const MinimapDesktop&) = default;
};

}  // namespace kestrune
