#pragma once

// The hairline rim of a stack's backdrop card, above its material. Its drawing
// comes with the card's look; placement keeps its card rectangle. Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>

namespace kestrune {

struct CardEdgeView {
    /// The whole card in the edge view's own (flipped) coordinates.
    Rect card;
    /// Its frame: the card view's bounds.
    Rect frame;
    /// Times it was marked for redrawing.
    std::int64_t redisplays = 0;

    void setNeedsDisplay() { ++redisplays; }
};

}  // namespace kestrune
