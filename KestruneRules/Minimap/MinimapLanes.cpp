#include "KestruneRules/Minimap/MinimapLanes.hpp"

namespace kestrune {

std::vector<double> MinimapLanes::rowHeights(std::span<const double> laneCrosses, double tileCross, double fullRow,
                                             double minRow) {
    std::vector<double> heights;
    heights.reserve(laneCrosses.size());
    for (double cross : laneCrosses) {
        const double height = fullRow * cross / tileCross;
        // Written so that a NaN height fails the test and gives the minimum.
        heights.push_back(minRow <= height ? height : minRow);
    }
    return heights;
}

}  // namespace kestrune
