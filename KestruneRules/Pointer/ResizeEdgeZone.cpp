#include "KestruneRules/Pointer/ResizeEdgeZone.hpp"

#include <algorithm>

namespace kestrune {

std::optional<Rect> ResizeEdgeZone::mainEdge(const Rect& window, const std::optional<Rect>& display, Axis axis,
                                             bool leading, const Rect& visible, std::span<const Rect> neighbors) {
    const Rect shown = display.value_or(window);
    const double edge = leading ? axis.mainMin(window) : axis.mainMax(window);
    double band = outside;
    for (const Rect& neighbor : neighbors) {
        if (neighbor.isEmpty()) continue;
        // Only a neighbour beside the shown part, across the strip, narrows the band.
        if (!(axis.crossMin(neighbor) < axis.crossMax(shown) && axis.crossMax(neighbor) > axis.crossMin(shown))) continue;
        const double gap = leading ? edge - axis.mainMax(neighbor) : axis.mainMin(neighbor) - edge;
        if (gap >= 0) band = std::min(band, gap / 2);
    }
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
