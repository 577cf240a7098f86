#pragma once

// Edge scroll, as far as the tiling switch and the canvas switcher drive it
// so far: its suspension. The heartbeat and the scrolling come with pointer
// input; until then each call tells `onStep` what was asked.

#include <functional>
#include <string>

namespace kestrune {

class EdgeScrollController {
public:
    bool suspended = false;
    std::function<void(const std::string&)> onStep;
    std::function<void()> onEnabledChanged;

    /// Suspends: the heartbeat stops, the state resets and the change is reported.
    void suspend() {
        suspended = true;
        if (onStep) onStep("EdgeScrollController.suspend");
        if (onEnabledChanged) onEnabledChanged();
    }
    /// Applies "mouse.edge-scroll.enabled".
    void applyEnabled() {
        if (onStep) onStep(std::string("EdgeScrollController.applyEnabled") + (suspended ? " suspended" : ""));
    }
};

}  // namespace kestrune
