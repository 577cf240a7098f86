#pragma once

// Where an overflowing stack can be scrolled with the pointer: the stack's
// area on its display, the parts of it other windows cover, and its
// scrollbar's track.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackID.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct StackScrollZone {
    StackID id;
    std::string displayUUID;
    Rect area;
    std::vector<Rect> holes;
    /// The scroll track; none without a scrollbar.
    std::optional<Rect> track;
    friend bool operator==(const StackScrollZone&, const StackScrollZone&) = default;
};

}  // namespace kestrune
