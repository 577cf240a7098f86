#pragma once

// The content of a stack's backdrop card panel: a frosted material with
// 20-point rounded corners and the rim above it, both at the card rectangle.
// The panel may show only part of the card. Main thread.

#include "Kestrune/StackChrome/CardEdgeView.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct CardView {
    /// The frosted material behind the card.
    struct Material {
        Rect frame;
        bool hidden = false;
    };

    /// The whole card in the view's own (flipped) coordinates; it may reach
    /// beyond the view's bounds.
    Rect card;
    Material material;
    CardEdgeView edge;

    /// Moves the material to `rect` and hands it to the rim, which redraws
    /// only when its card changed; whether the card changed.
    bool setCard(const Rect& rect) {
        if (card == rect) return false;
        card = rect;
        material.frame = rect;
        if (!(edge.card == rect)) {
            edge.card = rect;
            edge.setNeedsDisplay();
        }
        return true;
    }
};

}  // namespace kestrune
