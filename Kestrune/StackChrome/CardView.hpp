#pragma once

// The content of a stack's backdrop card panel: a frosted material with
// 20-point rounded corners and the rim above it, both at the card rectangle.
// The panel may show only part of the card. Main thread.

#include "Kestrune/StackChrome/CardEdgeView.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>

namespace kestrune {

struct CardView {
    /// The frosted material behind the card (`underWindowBackground`,
    /// behind the window, active, under the radius-20 mask).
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

    /// The layout pass: the rim fills the view's bounds.
    void layout(const Size& bounds) { edge.frame = Rect{Point{}, bounds}; }

    /// The view's tree at `bounds` in an appearance; `backingScale` is its
    /// window's, none without a window (a hair is then half a point).
    ViewNode body(const Size& bounds, bool dark, std::optional<double> backingScale);
};

}  // namespace kestrune
