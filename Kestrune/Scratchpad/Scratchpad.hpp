#pragma once

// The scratchpad shelf: hidden and empty when made, with a canvas of its own
// outside every display. Its behaviour comes with the scratchpad.

#include "Kestrune/Canvas/Canvas.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

class Scratchpad {
public:
    static constexpr const char* displayUUID = "scratchpad";
    static constexpr SpaceId spaceID = std::numeric_limits<SpaceId>::max();

    Scratchpad() : canvas(std::make_shared<Canvas>(SpaceKey{displayUUID, spaceID})) {}

    bool shown = false;
    std::shared_ptr<Canvas> canvas;

    /// The display the shown scratchpad stands on.
    std::optional<std::string> shownOnDisplay;
    /// Attaching to an arrived Desktop failed; the scratchpad's recovery owes a hand-back.
    bool handBackOwed = false;
    /// A scratchpad window to activate again when its Desktop is arrived at before `until`.
    struct Redraw {
        SpaceId space = 0;
        double until = 0;
        WindowNumber wid = 0;
        friend bool operator==(const Redraw&, const Redraw&) = default;
    };
    std::optional<Redraw> redrawOnArrival;
    /// When a desktop swipe last began on the scratchpad's display.
    double lastDesktopSwipeAt = -std::numeric_limits<double>::infinity();
    /// Windows whose occlusion notifications the scratchpad muted.
    std::set<WindowNumber> occlusionMuted;
};

}  // namespace kestrune
