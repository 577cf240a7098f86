#pragma once

// The popover that previews a window from the switcher, the minimaps and the
// status menu, as far as the delegate wires it so far: whether previews may
// show. Its capture and images come with the popover.

#include <functional>

namespace kestrune {

class WindowPreviewPopoverController {
public:
    /// Whether previews may show at all; false while unset.
    std::function<bool()> isActive;
    bool shown = false;

    void hide() { shown = false; }
    /// Previews may show: the gate says so.
    bool active() const { return isActive && isActive(); }
};

}  // namespace kestrune
