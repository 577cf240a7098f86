#pragma once

// One window tile of a minimap strip.

#include "KestruneRules/Groups/WindowGroups.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapItem {
    WindowNumber id = 0;
    std::string title;
    std::string appName;
    std::optional<std::string> bundleID;
    std::optional<Image> icon;
    /// Main-axis position of the leading edge, in canvas coordinates.
    double canvasX = 0;
    /// Main-axis size.
    double width = 0;
    bool isFocused = false;
    bool isFloating = false;
    /// Position in the column's vertical stack.
    std::int64_t stackIndex = 0;
    std::vector<double> stackShares;
    bool stackInView = false;
    double stackOffset = 0;
    double stackContent = 0;
    double stackViewport = 0;
    std::optional<std::string> groupID;
    std::optional<WindowNumber> columnID;
    /// The next column of the same group, for the group link.
    std::optional<WindowNumber> nextGroupColumnID;
    std::optional<WindowGroups::Location> groupLocation;
    friend bool operator==(const MinimapItem&, const MinimapItem&) = default;
};

}  // namespace kestrune
