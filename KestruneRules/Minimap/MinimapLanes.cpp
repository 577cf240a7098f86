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

namespace kestrune {

std::vector<MinimapLanes::RowSpan> MinimapLanes::rowSpans(std::span<const double> heights, double gap,
                                                          const std::set<std::size_t>& namedRows) {
    std::vector<RowSpan> spans;
    spans.reserve(heights.size());
    double y = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        RowSpan span;
        span.minY = y;
        span.maxY = y + heights[i];
        if (namedRows.contains(i)) {
            span.caption = std::pair{span.maxY + gap, span.maxY + gap + captionHeight};
            span.endY = span.caption->second + gap;
            y = span.endY;
        } else {
            span.endY = span.maxY;
            y = span.maxY + gap;
        }
        spans.push_back(span);
    }
    return spans;
}

}  // namespace kestrune
