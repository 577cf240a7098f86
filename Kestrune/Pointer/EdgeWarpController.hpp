#pragma once

// Edge warp, as far as the application drives it so far: its suspension, the
// settings snapshot, the tap thread and the callback that carries a dragged
// window. The tap and the warp itself come with pointer input; until then
// each call tells `onStep` what was asked.

#include <functional>
#include <string>

namespace kestrune {

class EdgeWarpController {
public:
    /// Set while tiling is off: the tap stays off whatever the settings say.
    bool suspended = false;
    std::function<void(const std::string&)> onStep;
    /// Edge warp fired during a window drag: carry the dragged window.
    std::function<void()> onCarryWindow;

    /// Runs the tap only when not suspended, enabled and more than one display
    /// is attached; without a list, the current displays.
    void updateTapEnabled() { note("EdgeWarpController.updateTapEnabled"); }
    /// Applies "mouse.edge-warp.enabled".
    void applyEnabled() { note("EdgeWarpController.applyEnabled"); }
    /// Re-reads the "mouse.edge-warp." settings and the displays into the tap engine.
    void pushSnapshot() { note("EdgeWarpController.pushSnapshot"); }
    void startTapThread() { note("EdgeWarpController.startTapThread"); }
    /// Whether the warp crosses to the next display at the strip's end.
    bool crossAtEnd(double value, bool flag) {
        note("EdgeWarpController.crossAtEnd " + std::to_string(value) + (flag ? " true" : " false"));
        return false;
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text + (suspended ? " suspended" : ""));
    }
};

}  // namespace kestrune
