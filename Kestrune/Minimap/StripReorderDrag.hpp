#pragma once

// What a strip reorder drag captured when it began: the request it would
// make, the rows' rectangles and where the pointer started.

#include "Kestrune/Minimap/StripReorderRequest.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <vector>

namespace kestrune {

struct StripReorderDrag {
    StripReorderRequest request;
    std::vector<Rect> rows;
    double startY = 0;
    friend bool operator==(const StripReorderDrag&, const StripReorderDrag&) = default;
};

}  // namespace kestrune
