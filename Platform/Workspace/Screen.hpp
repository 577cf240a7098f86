#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>

namespace kestrune {

/// One NSScreen. Frames are the platform's bottom-left ones: y grows upwards
/// from the primary screen's bottom edge.
struct Screen {
    /// "NSScreenNumber" of its device description; absent when it has none.
    std::optional<DisplayId> number;
    Rect frame;
    /// The frame less the menu bar and a Dock that does not hide.
    Rect visibleFrame;
    double backingScaleFactor = 1;
    double maximumFramesPerSecond = 60;
    std::string localizedName;
    friend bool operator==(const Screen&, const Screen&) = default;
};

}  // namespace kestrune
