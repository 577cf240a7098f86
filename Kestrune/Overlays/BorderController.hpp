#pragma once

// The focus border, as far as the window manager drives it so far: placing
// itself again on the tracked window. Drawing comes with the overlays.

#include "Kestrune/Overlays/BorderPresentation.hpp"
#include "Kestrune/Previews/WindowCornerRadiusCache.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace kestrune {

class BorderController {
public:
    /// The tracked window's frame now; absent when it is gone.
    std::function<std::optional<Rect>(WindowNumber)> frameProvider;
    std::optional<WindowNumber> trackedWindow;
    /// Where the border panel stands; absent while no panel is up.
    std::optional<Rect> panelFrame;
    bool pendingSuppression = false;

    /// Where the ring is to go: a given window, its element and frame.
    struct FocusSource {
        WindowNumber windowID = 0;
        AXElement element;
        std::optional<Rect> frame;
        friend bool operator==(const FocusSource&, const FocusSource&) = default;
    };
    /// Every update asked for, in order; none: read the system focus itself.
    std::vector<std::optional<FocusSource>> updates;

    /// The window numbers of the ring panels and the carried ring; none
    /// while no ring is drawn.
    std::vector<WindowNumber> windowNumbers() const { return {}; }

    /// The window whose ring panel rides in its tile host's container.
    std::optional<WindowNumber> carriedWindow;
    /// Drops the carried ring when it is the window's.
    void dropCarried(WindowNumber window) {
        if (carriedWindow == window) carriedWindow.reset();
    }
    /// Places the ring at `frame` when `window` is the tracked one (a window
    /// moved by the program itself, whose own notifications come late).
    void moveRing(WindowNumber window, const Rect& frame) {
        if (trackedWindow == window) panelFrame = frame;
    }

    /// The ring stands on `window`.
    bool isRingVisible(WindowNumber window) const { return trackedWindow == window && panelFrame.has_value(); }
    /// Moves the ring with its window (one of the program's own, whose frame is known).
    void trackMove(WindowNumber window, const Rect& frame) { moveRing(window, frame); }
    void update(std::optional<FocusSource> source) { updates.push_back(std::move(source)); }
    /// Nothing is focused: every ring goes. Counted until rings are drawn.
    std::size_t hides = 0;
    void hideAll() { ++hides; }

    /// Re-reads "border.enabled"; there is nothing to draw with yet. Counted.
    std::size_t configurations = 0;
    void applyConfiguration() { ++configurations; }

    /// Set while tiling is off.
    bool suspended = false;
    /// The corner radii the ring samples.
    WindowCornerRadiusCache cornerRadii;

    /// The Space a window's ring rides with during a host glide; none: it does not.
    std::function<std::optional<SpaceId>(WindowNumber)> glideSpaceForWindow;
    /// The window navigation is heading for.
    std::function<std::optional<WindowNumber>()> navigationTarget;
    /// Whether a move of the window is the program's own doing (no redraw for its echo).
    std::function<bool(WindowNumber)> suppressesMoveEcho;
    /// Where a tile-hosted window is drawn; none: where the window server says.
    std::function<std::optional<BorderPresentation>(WindowNumber)> presentationForWindow;
    /// The border started or stopped needing Mission Control events.
    std::function<void()> onActiveChanged;
    /// While Mission Control shows, no ring is drawn.
    bool missionControlOpen = false;

    void refreshPlacement() {
        pendingSuppression = false;
        if (!panelFrame) return;
        std::optional<Rect> frame;
        if (frameProvider && trackedWindow) frame = frameProvider(*trackedWindow);
        panelFrame = frame;
    }
};

}  // namespace kestrune
