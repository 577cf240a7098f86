#pragma once

// Edge warp, as far as the tiling switch drives it so far: its suspension
// and the two calls that apply it. The tap thread and the warp itself come
// with pointer input; until then each call tells `onStep` what was asked.

#include <functional>
#include <string>

namespace kestrune {

class EdgeWarpController {
public:
    /// Set while tiling is off: the tap stays off whatever the settings say.
    bool suspended = false;
    std::function<void(const std::string&)> onStep;

    /// Runs the tap only when not suspended, enabled and more than one display
    /// is attached; without a list, the current displays.
    void updateTapEnabled() { note("EdgeWarpController.updateTapEnabled"); }
    /// Applies "mouse.edge-warp.enabled".
    void applyEnabled() { note("EdgeWarpController.applyEnabled"); }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text + (suspended ? " suspended" : ""));
    }
};

}  // namespace kestrune
