#pragma once

// The chord-drag controller's main-thread side, as far as the tiling switch
// and the canvas switcher drive it so far: its suspension, cancelling a drag
// and publishing both to the tap engine. (Its hit-test records keep the
// controller's name in the rules module; this class is what the delegate
// holds of the controller until pointer input comes.) Each call tells
// `onStep` what was asked.

#include <functional>
#include <string>

namespace kestrune {

class ChordDragInput {
public:
    bool hostingAvailable = false;
    bool suspended = false;
    std::function<void(const std::string&)> onStep;

    /// Ends any chord drag or resize hover.
    void cancelDrag() { note("ChordDragController.cancelDrag"); }
    /// Publishes hosting availability and suspension to the tap engine.
    void publishState() {
        note(std::string("ChordDragController.publishState") + (suspended ? " suspended" : ""));
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
