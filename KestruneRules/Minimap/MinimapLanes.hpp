#pragma once

// Geometry of the minimap's lane rows: one row per lane, stacked top to bottom.

#include <span>
#include <vector>

namespace kestrune {

struct MinimapLanes {
    /// One row height per lane cross size: `fullRow` scaled by the lane's
    /// share of `tileCross`, never below `minRow` (nor a non-number).
    static std::vector<double> rowHeights(std::span<const double> laneCrosses, double tileCross, double fullRow,
                                          double minRow);
};

}  // namespace kestrune
