#pragma once

// The live move of a locked window group behind one natively moved member.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <map>
#include <vector>

namespace kestrune {

struct GroupFollow {
    SpaceKey key;
    /// The window the user moves.
    WindowNumber mover = 0;
    /// The mover's frame at the start.
    Rect start;
    /// Each other member's frame at the start.
    std::map<WindowNumber, Rect> siblings;
    /// Every window of the canvas in strip order when the follow began.
    std::vector<WindowNumber> order;
    friend bool operator==(const GroupFollow&, const GroupFollow&) = default;
};

}  // namespace kestrune
