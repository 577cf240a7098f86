#pragma once

// The popover that previews a window from the switcher, the minimaps and the
// status menu, as far as the delegate wires it so far: whether previews may
// show, and where its images come from. Its panel comes with the popover.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Image.hpp"

#include <functional>
#include <optional>

namespace kestrune {

class WindowPreviewPopoverController {
public:
    /// Whether previews may show at all; false while unset.
    std::function<bool()> isActive;
    bool shown = false;
    /// A window's preview already at hand (the flag: the large form); none: none yet.
    std::function<std::optional<Image>(WindowNumber, bool)> cachedImage;
    /// Captures a window's preview and hands it to the completion later, on
    /// the main queue; none when it cannot be had.
    std::function<void(WindowNumber, bool, std::function<void(std::optional<Image>)>)> provideImage;

    /// The window the preview was shown from (a minimap's panel), while shown.
    std::optional<WindowNumber> sourceWindow;
    /// Told when a hide ends the preview.
    std::function<void()> onHoverEnd;

    /// Whether the preview may stay up as things now are; unset: true.
    std::function<bool()> canShow;
    /// The pointer rests on the popover shown from that window; the popover's
    /// panel comes with it, so never yet.
    bool pointerIsOnPopover(WindowNumber) const { return false; }

    void hide() {
        shown = false;
        sourceWindow.reset();
        if (onHoverEnd) onHoverEnd();
    }
    /// Previews may show: the gate says so.
    bool active() const { return isActive && isActive(); }
};

}  // namespace kestrune
