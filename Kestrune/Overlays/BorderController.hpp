#pragma once

// The focus border, as far as the window manager drives it so far: placing
// itself again on the tracked window. Drawing comes with the overlays.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <optional>

namespace kestrune {

class BorderController {
public:
    /// The tracked window's frame now; absent when it is gone.
    std::function<std::optional<Rect>(WindowNumber)> frameProvider;
    std::optional<WindowNumber> trackedWindow;
    /// Where the border panel stands; absent while no panel is up.
    std::optional<Rect> panelFrame;
    bool pendingSuppression = false;

    /// Re-reads "border.enabled"; there is nothing to draw with yet.
    void applyConfiguration() {}

    void refreshPlacement() {
        pendingSuppression = false;
        if (!panelFrame) return;
        std::optional<Rect> frame;
        if (frameProvider && trackedWindow) frame = frameProvider(*trackedWindow);
        panelFrame = frame;
    }
};

}  // namespace kestrune
