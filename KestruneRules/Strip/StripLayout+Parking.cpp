/*
 * Works out where a window can be put out of sight, and how far one may run past a display's main
 * edges when other displays lie there. Both park entry points feed one search, which sorts six
 * candidate spots into clean attempts and one least bad fallback. The overflow check and the
 * confined frame share the same two edge tests, so a frame is cut exactly on the sides that the
 * check reports. The remaining predicates judge frames against neighbours or an observed size.
 * Results depend on the arguments alone; no state is kept between calls.
 */
#include "KestruneRules/Strip/NeighborBleed.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

bool intersectsAny(const Rect& rect, std::span<const Rect> frames) {
    for (const Rect& frame : frames) {
        if (rect.intersects(frame)) return true;
    }
    return false;
}

// The strips of R that run past V's leading and trailing main edges, over V's cross range.
// With no neighbour (one display) nothing can be hit: the overflow is not worked out.
bool leadingOverflowHitsNeighbor(const Rect& r, const Rect& v, Axis axis, std::span<const Rect> neighbors) {
    if (neighbors.empty() || !(axis.mainMin(r) < axis.mainMin(v))) return false;
    // With v spanning 0 to 1000 on the main axis and r spanning -200 to 300, the overflow is -200
    // to 0. If r lies wholly before v, the gap between them counts as overflow too.
    const Rect overflow = axis.makeRect(axis.mainMin(r), axis.mainMin(v) - axis.mainMin(r), axis.crossMin(v),
                                        axis.crossExtent(v));
    return intersectsAny(overflow, neighbors);
}

bool trailingOverflowHitsNeighbor(const Rect& r, const Rect& v, Axis axis, std::span<const Rect> neighbors) {
    if (neighbors.empty() || !(axis.mainMax(r) > axis.mainMax(v))) return false;
    const Rect overflow = axis.makeRect(axis.mainMax(v), axis.mainMax(r) - axis.mainMax(v), axis.crossMin(v),
                                        axis.crossExtent(v));
    return intersectsAny(overflow, neighbors);
}

}  // namespace

// Gives four corners, then two edge spots along the cross edges of the strip. With v 1000 by 800
// at the origin, a sliver of 1 and a 400 by 300 window, the first origin is (999, 799), and the
// second has x = -399, so the window's right edge reaches 1. The order is significant: the park
// search keeps it in its attempts.
std::array<Point, 6> StripLayout::parkCandidates(const Display& display, Size size,
                                                 const Configuration& configuration) {
    const Rect& v = display.visibleFrameTopLeftCG;
    const double s = configuration.parkSliver;
    const double w = size.width;
    const double h = size.height;
    const bool horizontal = display.axis.isHorizontal();
    return {
        Point{v.maxX() - s, v.maxY() - s},
        Point{v.minX() - (w - s), v.maxY() - s},
        Point{v.maxX() - s, v.minY() - (h - s)},
        Point{v.minX() - (w - s), v.minY() - (h - s)},
        horizontal ? Point{v.minX(), v.maxY() - s} : Point{v.maxX() - s, v.minY()},
        horizontal ? Point{v.minX(), v.minY() - (h - s)} : Point{v.minX() - (w - s), v.minY()},
    };
}

namespace {

// keepStep lets the search reuse the origin where the slot is already parked. physical, when
// present, replaces the display's frames for the candidates and limits how much of the window may
// show on it.
struct ParkSearch {
    bool keepStep;
    std::optional<Rect> physical;
};

StripLayout::ParkPlan buildParkPlan(const StripLayout::Slot& slot, const StripLayout::Display& display,
                                    std::span<const Rect> neighbors,
                                    const StripLayout::Configuration& configuration, ParkSearch search) {
    const Rect& v = display.visibleFrameTopLeftCG;
    const double s = configuration.parkSliver;
    const std::optional<Rect>& physical = search.physical;

    StripLayout::ParkPlan plan;
    // The last managed size wins, so the overlaps below are measured with the size the window had.
    // Only a slot without one gets a size from its column width and the visible cross extent.
    plan.size = slot.lastManagedRect ? slot.lastManagedRect->size
                                     : display.axis.makeSize(slot.effectiveWidth(), display.axis.crossExtent(v));
    if (physical) {
        plan.physicalDisplay = physical;
        plan.maxPhysicalSliver = s;
    }

    auto showsTooMuch = [&](const Rect& r) {
        if (!physical) return false;
        const Rect shown = r.intersection(*physical);
        return !shown.isEmpty() && shown.width() > s + 1 && shown.height() > s + 1;
    };

    // Tried before the search so that a parked window stays put while its spot is still clear of
    // neighbours. This return adds no attempt origins; keepOrigin and the fallback both carry the
    // old origin.
    if (search.keepStep && slot.wasParked && slot.parkedOrigin) {
        const Rect kept{*slot.parkedOrigin, plan.size};
        if (!intersectsAny(kept, neighbors) && !showsTooMuch(kept)) {
            plan.keepOrigin = slot.parkedOrigin;
            plan.fallbackOrigin = *slot.parkedOrigin;
            return plan;
        }
    }

    StripLayout::Display candidateDisplay = display;
    if (physical) {
        candidateDisplay.visibleFrameTopLeftCG = *physical;
        candidateDisplay.fullFrameTopLeftCG = *physical;
    }
    std::optional<Point> best;
    double bestOverlap = 0;
    // The strict comparison keeps the earlier candidate when two overlap equally.
    auto compete = [&](Point origin, double overlap) {
        if (!best || overlap < bestOverlap) {
            best = origin;
            bestOverlap = overlap;
        }
    };
    const auto candidates = StripLayout::parkCandidates(candidateDisplay, plan.size, configuration);
    plan.attemptOrigins.reserve(candidates.size());
    for (Point c : candidates) {
        const Rect r{c, plan.size};
        if (intersectsAny(r, neighbors)) {
            double overlap = 0;
            // The areas over all neighbours are added up, so a spot touching two displays competes
            // with its total.
            for (const Rect& frame : neighbors) overlap += NeighborBleed::area(r.intersection(frame));
            compete(c, overlap);
        } else if (!showsTooMuch(r)) {
            plan.attemptOrigins.push_back(c);
        } else {
            // This spot touches no neighbour and only shows too much, so it enters with 0 and
            // beats a spot with a positive overlap.
            compete(c, 0);
        }
    }
    // Each candidate becomes an attempt or competes here, so best is empty only when all six
    // became attempts.
    if (best) {
        plan.fallbackOrigin = *best;
    } else if (slot.lastManagedRect) {
        plan.fallbackOrigin = slot.lastManagedRect->origin;
    } else {
        plan.fallbackOrigin = Point{v.maxX() - s, v.maxY() - s};
    }
    return plan;
}

}  // namespace

StripLayout::ParkPlan StripLayout::parkPlan(const Slot& slot, const Display& display,
                                            std::span<const Rect> neighborFullFramesTopLeftCG,
                                            const Configuration& configuration, bool parkedOriginIsCurrent,
                                            std::optional<Rect> physicalDisplay) {
    return buildParkPlan(slot, display, neighborFullFramesTopLeftCG, configuration,
                         ParkSearch{parkedOriginIsCurrent, physicalDisplay});
}

StripLayout::ParkPlan StripLayout::trimFailurePark(const Slot& slot, const Display& display,
                                                   std::span<const Rect> neighbors,
                                                   const Configuration& configuration) {
    // The search starts afresh: the old parked origin is not reused and no physical frame limits
    // the result.
    return buildParkPlan(slot, display, neighbors, configuration, ParkSearch{false, std::nullopt});
}

bool StripLayout::overflowBordersNeighbor(const Rect& rect, const Display& display,
                                          std::span<const Rect> neighborFullFramesTopLeftCG) {
    const Rect& v = display.visibleFrameTopLeftCG;
    return leadingOverflowHitsNeighbor(rect, v, display.axis, neighborFullFramesTopLeftCG) ||
           trailingOverflowHitsNeighbor(rect, v, display.axis, neighborFullFramesTopLeftCG);
}

// Cuts only a side whose overflow meets a neighbour; the other side may still hang over. With v
// spanning 0 to 1000 and a neighbour on the trailing side, 800 to 1300 becomes 800 to 1000. The
// cross range is left as it was.
Rect StripLayout::confinedFrame(const Rect& rect, const Display& display,
                                std::span<const Rect> neighborFullFramesTopLeftCG) {
    const Rect& v = display.visibleFrameTopLeftCG;
    const Axis axis = display.axis;
    double lo = axis.mainMin(rect);
    double hi = axis.mainMax(rect);
    if (leadingOverflowHitsNeighbor(rect, v, axis, neighborFullFramesTopLeftCG)) lo = axis.mainMin(v);
    if (trailingOverflowHitsNeighbor(rect, v, axis, neighborFullFramesTopLeftCG)) hi = axis.mainMax(v);
    // A rect wholly past the cut edge, such as 1100 to 1300 cut at 1000, would get a negative
    // extent; it becomes 0.
    return axis.makeRect(lo, std::max(hi - lo, 0.0), axis.crossMin(rect), axis.crossExtent(rect));
}

bool StripLayout::isNeighborFree(const Rect& rect, std::span<const Rect> neighborFullFramesTopLeftCG) {
    return !intersectsAny(rect, neighborFullFramesTopLeftCG);
}

// Parks on either of two tests: the fraction at home is below the neighbours' sum, or the main
// extent at home is below the largest one on a single neighbour. Equal values do not park: 300 at
// home against 300 away stays.
bool StripLayout::realizedTrimNeedsParking(const Rect& observed, const Display& display,
                                           std::span<const Rect> neighborFullFramesTopLeftCG) {
    const Rect& v = display.visibleFrameTopLeftCG;
    if (NeighborBleed::fraction(observed, v) <
        NeighborBleed::neighborFractionSum(observed, neighborFullFramesTopLeftCG)) {
        return true;
    }
    const Axis axis = display.axis;
    const double home = axis.mainExtentOrZero(observed.intersection(v));
    double largestAway = 0;
    for (const Rect& frame : neighborFullFramesTopLeftCG) {
        largestAway = std::max(largestAway, axis.mainExtentOrZero(observed.intersection(frame)));
    }
    return home < largestAway;
}

// True when the width was taken to within a point but the height stayed more than a point above
// the request. A request of 500 by 300 observed at 500 by 420 counts as refused; 500 by 300.5 does
// not. Without an observed size the answer is false.
bool StripLayout::portraitTrimRemainsRefused(Size requested, std::optional<Size> observed) {
    if (!observed) return false;
    return std::abs(observed->width - requested.width) < 1 && requested.height < observed->height - 1;
}

}  // namespace kestrune
