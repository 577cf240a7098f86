/*
 * Finds where a press on a tile's bottom edge can start a lane-height drag, and what share of the
 * tile band the pointer then asks for. Obstacles are cut out of a thin strip along the edge, and
 * the pointer's height is later turned into a clamped fraction. No state is kept between calls.
 */
#include "KestruneRules/Lanes/LaneResizeZone.hpp"

#include <cmath>

namespace kestrune {

std::optional<Rect> LaneResizeZone::bottomEdge(const Rect& window, const Rect& display, double innerGap,
                                               const std::vector<Rect>& sideZones,
                                               const std::vector<Rect>& neighbors) {
    double h = window.height();
    // Written as a negation so that a NaN height also becomes 3. For a window ending at 100 and a
    // gap of 10, the strip runs from 97 to 105.
    if (!(h <= 3)) h = 3;
    const Rect candidate(window.minX(), window.maxY() - h, window.width(), h + innerGap * 0.5);
    const Rect zone = candidate.intersection(display);
    if (zone.isEmpty()) return std::nullopt;

    std::vector<Rect> pieces{zone};
    auto cut = [&](const Rect& obstacle) {
        if (obstacle.isEmpty() || !obstacle.intersects(zone)) return;
        std::vector<Rect> next;
        for (const Rect& piece : pieces) {
            if (!piece.intersects(obstacle)) {
                next.push_back(piece);
                continue;
            }
            // Only the parts left and right of the obstacle remain, even if it covers just some of
            // the height: 0 to 100 cut by 40 to 60 leaves 0 to 40 and 60 to 100.
            if (piece.minX() < obstacle.minX())
                next.emplace_back(piece.minX(), piece.minY(), obstacle.minX() - piece.minX(), piece.height());
            if (piece.maxX() > obstacle.maxX())
                next.emplace_back(obstacle.maxX(), piece.minY(), piece.maxX() - obstacle.maxX(), piece.height());
        }
        pieces = std::move(next);
    };
    for (const Rect& obstacle : sideZones) cut(obstacle);
    for (const Rect& obstacle : neighbors) cut(obstacle);

    std::optional<Rect> widest;
    for (const Rect& piece : pieces)
        if (!widest || piece.width() > widest->width()) widest = piece;
    return widest;
}

bool LaneResizeZone::hasDragIntent(Point start, Point point) { return std::fabs(point.y - start.y) >= 4; }

LaneResizeZone::Drag LaneResizeZone::drag(Point point, double bandTop, const Rect& tileBand,
                                          const StripLayout::Configuration& configuration) {
    const double cross = point.y - bandTop;
    Drag result;
    result.edgeDistance = std::fabs(tileBand.maxY() - point.y);
    if (tileBand.height() <= 0 || !std::isfinite(cross)) {
        result.rawFraction = 1;
        return result;
    }
    // The gap is added on both sides so equal lanes get equal shares: band 410, gap 10 and cross
    // 200 give 210 / 420 = 0.5.
    double fraction = (cross + configuration.innerGap) / (tileBand.height() + configuration.innerGap);
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    result.rawFraction = fraction;
    return result;
}

}  // namespace kestrune
