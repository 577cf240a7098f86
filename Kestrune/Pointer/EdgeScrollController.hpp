#pragma once

// Edge scroll, as far as the application drives it so far: its suspension,
// its heartbeat and the callbacks it scrolls through. The heartbeat's work
// comes with pointer input; until then each call tells `onStep` what was asked.

#include <functional>
#include <string>

namespace kestrune {

class EdgeScrollController {
public:
    bool suspended = false;
    std::function<void(const std::string&)> onStep;
    std::function<void()> onEnabledChanged;
    /// Scroll the display's current canvas by the delta (display UUID, delta).
    std::function<void(const std::string&, double)> onScroll;
    /// Whether the display's canvas can scroll that way (display UUID, toward the end).
    std::function<bool(const std::string&, bool)> canScrollToward;
    /// At the strip's end: whether edge warp crosses to the next display.
    std::function<bool(double, bool)> onCrossAtEnd;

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
    /// Starts the heartbeat with true, stops it with false.
    void startHeartbeat(bool running) {
        if (onStep) onStep(std::string("EdgeScrollController.startHeartbeat") + (running ? " true" : " false"));
    }
};

}  // namespace kestrune
