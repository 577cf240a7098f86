#pragma once

// A dropped hosted window gliding by Accessibility, frame by frame, from
// where it was dropped to its planned frame.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

struct TileDragSettle {
    WindowNumber wid = 0;
    /// The host's container; the settle ends when the host no longer has it.
    SpaceId space = 0;
    /// The window's native origin when the settle began.
    Point from;
    /// The frame the window settles at.
    Rect goal;
    /// The container's translation when the settle began.
    Point pinned;
    double began = 0;
    double duration = 0;
    /// Seconds between ticks.
    double interval = 0;
    /// The last tick writes the size too.
    bool resize = false;
    /// Ticks written so far.
    int written = 0;
    friend bool operator==(const TileDragSettle&, const TileDragSettle&) = default;
};

}  // namespace kestrune
