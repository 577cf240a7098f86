/*
 * Builds the grab rectangle around one window edge in three steps. Neighbours beside the window
 * first shrink the part that reaches outward, then the rectangle is cut to the visible area, and
 * finally a remaining overlap with a neighbour discards it. Coordinates are worked out along and
 * across the strip, so one path serves both orientations.
 */
#include "KestruneRules/Pointer/ResizeEdgeZone.hpp"

#include <algorithm>

namespace kestrune {

std::optional<Rect> ResizeEdgeZone::mainEdge(const Rect& window, const std::optional<Rect>& display, Axis axis,
                                             bool leading, const Rect& visible, std::span<const Rect> neighbors) {
    const Rect shown = display.value_or(window);
    const double edge = leading ? axis.mainMin(window) : axis.mainMax(window);
    double band = outside;
    const bool horizontal = axis.isHorizontal();
    const double shownCrossMin = axis.crossMin(shown);
    const double shownCrossMax = axis.crossMax(shown);
    for (const Rect& neighbor : neighbors) {
        if (neighbor.isEmpty()) continue;
        // One standardizing a neighbour: its edges are read from that copy.
        const Rect n = neighbor.standardized();
        const double crossMin = horizontal ? n.origin.y : n.origin.x;
        const double crossMax = horizontal ? n.origin.y + n.size.height : n.origin.x + n.size.width;
        // Only a neighbour beside the shown part, across the strip, narrows the band.
        if (!(crossMin < shownCrossMax && crossMax > shownCrossMin)) continue;
        const double mainMin = horizontal ? n.origin.x : n.origin.y;
        const double mainMax = horizontal ? n.origin.x + n.size.width : n.origin.y + n.size.height;
        const double gap = leading ? edge - mainMax : mainMin - edge;
        // Half the gap leaves the other half to the neighbour's own zone: a gap of 8 gives a band
        // of 4. A negative gap, from a neighbour reaching past the edge, is passed over here and
        // left to the overlap test below.
        if (gap >= 0) band = std::min(band, gap / 2);
    }
    // For an edge at 500 and a band of 4, a trailing zone spans 490 to 504 and a leading one 496
    // to 510.
    const double mainStart = leading ? edge - band : edge - inside;
    const double mainLength = band + inside;
    const Rect zone = axis.isHorizontal()
                          ? Rect{mainStart, axis.crossMin(shown), mainLength, axis.crossExtent(shown)}
                          : Rect{axis.crossMin(shown), mainStart, axis.crossExtent(shown), mainLength};
    const Rect clipped = zone.intersection(visible);
    if (clipped.isEmpty()) return std::nullopt;
    for (const Rect& neighbor : neighbors)
        if (!neighbor.isEmpty() && neighbor.intersects(clipped)) return std::nullopt;
    return clipped;
}

}  // namespace kestrune
