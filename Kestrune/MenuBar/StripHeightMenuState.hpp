#pragma once

// What a window's strip height submenu shows and does: the strip's height
// now, the configured presets, and the two actions the menu calls. The
// empty state (fraction 0, no presets, no actions) shows nothing. Records
// with callbacks are not compared.

#include <functional>
#include <vector>

namespace kestrune {

struct StripHeightMenuState {
    /// The strip's height as a fraction of the desktop's; 1 is full height.
    double fraction = 0;
    std::vector<double> presets;
    /// Sets the strip's height; true when it changed.
    std::function<bool(double)> commit;
    /// Every strip of the desktop to full height; true when one changed.
    std::function<bool()> makeAllFullHeight;

    bool empty() const { return !commit && !makeAllFullHeight && presets.empty() && fraction == 0; }
};

}  // namespace kestrune
