#pragma once

// The hairline rim of a stack's backdrop card, above its material: one white
// rim in the dark appearance, a white rim outside and a faint black one
// inside in the light one, each one device pixel wide. Main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <memory>

namespace kestrune {

class StackChromePanel;

struct CardEdgeView {
    static constexpr double radius = 20;
    static constexpr double darkRimAlpha = 0.14;
    static constexpr double lightRimAlpha = 0.70;
    static constexpr double innerRimAlpha = 0.08;

    /// The whole card in the edge view's own (flipped) coordinates.
    Rect card;
    /// Its frame: the card view's bounds.
    Rect frame;
    /// Times it was marked for redrawing.
    std::int64_t redisplays = 0;
    /// Its panel; the redrawing reaches it there.
    std::weak_ptr<StackChromePanel> window;

    void setNeedsDisplay();
    /// The rims at `frame`; `hair` is one device pixel in points. A rim
    /// node's frame is the rectangle its stroke lies inside, so the stroked
    /// path runs half a hair further in.
    ViewNode body(bool dark, double hair) const;
};

}  // namespace kestrune
