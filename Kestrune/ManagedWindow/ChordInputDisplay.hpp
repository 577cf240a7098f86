#pragma once

// One display as the chord-input engines see it.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct ChordInputDisplay {
    /// The display's UUID and its current Space, 0 when that cannot be read.
    SpaceKey key;
    /// The display's full frame, top-left.
    Rect frame;
    /// True when the current Space is unreadable or a user desktop.
    bool acceptsInput = false;

    friend bool operator==(const ChordInputDisplay&, const ChordInputDisplay&) = default;
};

}  // namespace kestrune
