#pragma once

// A strip's height as a fraction of the desktop's tile band: dragged by its
// lower edge (live, throttled, and at release with snapping), set from a menu
// or a command, and the height submenu's state for a window. A full-height
// strip keeps the height it had before as its saved height. Main thread only.

#include "Kestrune/MenuBar/StripHeightMenuState.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>

namespace kestrune {

class Canvas;
class WindowManager;

class LaneHeights {
public:
    static constexpr double fullThreshold = 0.85;
    /// Points from the band's bottom edge that snap to full height.
    static constexpr double edgeTolerance = 8;
    static constexpr double presetTolerance = 0.03;
    /// Heights closer than this are the same height.
    static constexpr double tolerance = 1e-4;

    explicit LaneHeights(WindowManager& manager) : manager_(manager) {}

    bool resizeLane(const LaneID& lane, const SpaceKey& key, std::optional<double> edgeDistance, bool final,
                    double fraction, double startingFraction);
    bool setStripHeight(double fraction, const LaneID& lane, const SpaceKey& key);
    StripHeightMenuState menuState(WindowNumber window);

    static bool same(double a, double b);
    static bool same(const std::optional<double>& a, const std::optional<double>& b);
    /// The lane's height, 1 without an entry.
    static double height(const Canvas& canvas, const LaneID& lane);

private:
    /// What a release always does, refused or not: the drag's offset and its
    /// trailing reflow end. True when its reflows left the pointer zones owed.
    bool endDrag(const SpaceKey& key);

    WindowManager& manager_;
};

}  // namespace kestrune
