#pragma once

// One of the program's own windows (preferences, rules editor …), as the
// utility-window registry reports it to the window manager.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct KestruneUtilityWindow {
    WindowNumber id = 0;
    std::string title;
    std::string appName;
    std::optional<Image> icon;
    /// Global top-left coordinates.
    Rect frame;
    bool isFocused = false;
    friend bool operator==(const KestruneUtilityWindow&, const KestruneUtilityWindow&) = default;
};

}  // namespace kestrune
