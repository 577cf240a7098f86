/*
 * Lays the lanes of a board out as a strip of their own, then plans each lane's windows inside its
 * band. `plan` drives this: it settles the vertical offset, takes the bands from `bands`, runs
 * `StripLayout::plan` per lane on the narrowed display from `laneDisplay`, and on boards of
 * several lanes corrects each item with `revise`. Scroll bounds, focus offset and bands all start
 * from `verticalStrip`, so they agree on lane sizes. Nothing is stored between calls: the offset
 * comes in with the board or as a held value and leaves in the result.
 */
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kestrune {

namespace {

using Configuration = LaneLayout::Configuration;
using Display = LaneLayout::Display;

// An absolute margin, suited to the fractions near 0 to 1 that `snappedFraction` compares.
constexpr double epsilon = std::numeric_limits<double>::epsilon();

// Lanes stack across the axis, so a horizontal strip takes the vertical outer gap.
double crossGap(const Display& display, const Configuration& configuration) {
    return display.axis.isHorizontal() ? configuration.outerGapVertical : configuration.outerGapHorizontal;
}

double areaOrZero(const Rect& r) { return r.isEmpty() ? 0 : r.width() * r.height(); }

bool clearOf(const Rect& rect, const std::vector<Rect>& neighbors) {
    for (const Rect& n : neighbors)
        if (rect.intersects(n)) return false;
    return true;
}

/// A fresh park plan against the whole display: candidates clear of every
/// neighbour as attempts, the least overlapping one as fallback.
StripLayout::ParkPlan parkFromCandidates(const StripLayout::Slot& slot, Size size, const Display& display,
                                         const std::vector<Rect>& neighbors, const Configuration& configuration) {
    // Only candidates that touch a neighbour compete for the fallback; clear ones become attempts
    // in the order they were offered.
    StripLayout::ParkPlan plan;
    plan.size = size;
    std::optional<Point> leastOverlap;
    double leastArea = 0;
    for (Point candidate : StripLayout::parkCandidates(display, size, configuration)) {
        Rect rect(candidate, size);
        if (clearOf(rect, neighbors)) {
            plan.attemptOrigins.push_back(candidate);
            continue;
        }
        double overlap = 0;
        // Overlap is summed per neighbour, so an area covered by two of them counts twice.
        for (const Rect& n : neighbors) overlap += areaOrZero(rect.intersection(n));
        // The strict comparison keeps the earlier candidate when two overlap equally.
        if (!leastOverlap || overlap < leastArea) {
            leastOverlap = candidate;
            leastArea = overlap;
        }
    }
    // Without an overlapping candidate the window's last managed origin serves, and failing that a
    // point `parkSliver` inside the far corner of the visible frame.
    if (leastOverlap)
        plan.fallbackOrigin = *leastOverlap;
    else if (slot.lastManagedRect)
        plan.fallbackOrigin = slot.lastManagedRect->origin;
    else
        plan.fallbackOrigin = {display.visibleFrameTopLeftCG.maxX() - configuration.parkSliver,
                               display.visibleFrameTopLeftCG.maxY() - configuration.parkSliver};
    return plan;
}

/// Parking is redone against the whole display (the strip rules parked
/// against the lane's band), and too-tall windows of the edge lanes overflow
/// outwards.
void revise(StripLayout::ItemPlan& item, const LaneStrip& lane, LaneLayout::LanePosition position, const Rect& band,
            const Display& display, const std::vector<Rect>& neighbors, const Configuration& configuration,
            bool fullSizePresentation, const std::set<uint32_t>& unpresented) {
    const StripLayout::Slot* slot = nullptr;
    for (const auto& s : lane.strip.slots)
        if (s.id == item.id) {
            slot = &s;
            break;
        }
    // An item without a slot in this lane keeps the plan it came with.
    if (!slot) return;
    const Axis axis = display.axis;
    // A window with no managed rect yet is assumed to span the whole visible cross extent, not
    // just its lane's band.
    Size parkSize = slot->lastManagedRect
                        ? slot->lastManagedRect->size
                        : axis.makeSize(slot->effectiveWidth(), axis.crossExtent(display.visibleFrameTopLeftCG));

    // A parked window keeps its origin while that spot is still clear of the neighbours, so
    // replanning doesn't move it. Parking is settled before the returns below, which concern only
    // the overflow of tall windows.
    if (auto* park = std::get_if<StripLayout::Park>(&item.disposition)) {
        if (slot->wasParked && slot->parkedOrigin && clearOf(Rect(*slot->parkedOrigin, parkSize), neighbors))
            park->plan = {parkSize, slot->parkedOrigin, {}, *slot->parkedOrigin, std::nullopt, std::nullopt};
        else
            park->plan = parkFromCandidates(*slot, parkSize, display, neighbors, configuration);
    } else if (auto* place = std::get_if<StripLayout::Place>(&item.disposition); place && place->trimFailurePark) {
        place->trimFailurePark = parkFromCandidates(*slot, parkSize, display, neighbors, configuration);
    }

    if (!fullSizePresentation || unpresented.contains(item.id)) return;
    // One unit of excess is tolerated, the same slack as in `crossPlacement`. A NaN `minCross`
    // fails the comparison and leaves the item alone.
    if (!(slot->minCross > axis.crossExtent(band) + 1)) return;
    std::optional<double> crossOrigin;
    // The top lane aligns to the band's far edge: with a band from 0 to 400 and a `minCross` of
    // 500 the origin is -100. The bottom lane starts at its band's near edge and runs past the far
    // one. A middle lane gets no origin, so its item stays as planned.
    if (position == LaneLayout::LanePosition::top) crossOrigin = axis.crossMax(band) - slot->minCross;
    if (position == LaneLayout::LanePosition::bottom) crossOrigin = axis.crossMin(band);
    auto* place = std::get_if<StripLayout::Place>(&item.disposition);
    if (!crossOrigin || !place) return;
    auto aligned = [&](const Rect& r) {
        return axis.makeRect(axis.mainMin(r), axis.mainExtent(r), *crossOrigin, slot->minCross);
    };
    // Frame and target must change together, or the plan would describe two different places for
    // one window.
    item.logicalFrame = aligned(item.logicalFrame);
    place->target = aligned(place->target);
}

}  // namespace

// A fraction counts the inner gap along with the lane, so shares that add up to 1 fill the tile
// exactly: with `tileCross` 1000 and a gap of 10, one half gives 0.5 * 1010 - 10 = 495, and 495 +
// 10 + 495 = 1000. The tallest window and `minLaneCross` can raise the share, and the tile caps
// the result even when a window needs more.
double LaneLayout::laneCross(const LaneStrip& lane, double tileCross, const Configuration& configuration) {
    const double g = configuration.innerGap;
    double tallest = 0;
    for (const auto& slot : lane.strip.slots)
        if (slot.minCross > tallest) tallest = slot.minCross;
    double cross = configuration.minLaneCross;
    double share = lane.heightFraction * (tileCross + g) - g;
    if (share > cross) cross = share;
    if (tallest > cross) cross = tallest;
    if (cross > tileCross) cross = tileCross;
    // Comes last so that a tiny or NaN size still ends as at least 1.
    if (!(cross >= 1)) cross = 1;
    return cross;
}

// The inverse of the share in `laneCross`: (495 + 10) / (1000 + 10) = 0.5. A size that isn't
// finite, or a tile without extent, counts as a full lane.
double LaneLayout::fraction(double forCross, double tileCross, const Configuration& configuration) {
    if (tileCross <= 0 || !std::isfinite(forCross)) return 1;
    double f = (forCross + configuration.innerGap) / (tileCross + configuration.innerGap);
    // Written as a negation so that NaN becomes 0 too.
    if (!(f >= 0)) f = 0;
    if (f > 1) f = 1;
    return f;
}

// Full height wins first, by threshold or by closeness to the edge; only then are presets tried.
double LaneLayout::snappedFraction(double raw, const std::vector<double>& presets, std::optional<double> edgeDistance,
                                   double fullThreshold, double edgeTolerance, double presetTolerance) {
    if (raw >= fullThreshold) return 1;
    if (edgeDistance && std::fabs(*edgeDistance) <= edgeTolerance) return 1;
    double value = raw;
    // Keeps the result above zero, and turns NaN into the smallest positive value.
    if (!(value >= std::numeric_limits<double>::denorm_min())) value = std::numeric_limits<double>::denorm_min();
    if (value > 1) value = 1;
    if (presets.empty()) return value;
    double chosen = presets.front();
    for (size_t i = 1; i < presets.size(); ++i) {
        double candidate = presets[i];
        double mine = std::fabs(candidate - value), current = std::fabs(chosen - value);
        // Equal distances go to the larger preset: 0.5 lies 0.25 from both 0.25 and 0.75, so 0.75
        // is chosen.
        if (std::fabs(mine - current) <= epsilon)
            chosen = std::max(chosen, candidate);
        else if (mine < current)
            chosen = candidate;
    }
    // The nearest preset counts only within the tolerance; otherwise the clamped value is returned
    // unsnapped.
    return std::fabs(chosen - value) <= presetTolerance + epsilon ? chosen : value;
}

// Two calls make a round trip: 0.5 with nothing saved gives {1, 0.5}, and 1 with 0.5 saved gives
// {0.5, none}. A saved height equal to the current one is ignored, since restoring it would change
// nothing.
LaneLayout::HeightToggle LaneLayout::fullHeightToggle(double fraction, std::optional<double> saved) {
    constexpr double tolerance = 0.0001;
    if (saved && std::fabs(*saved - fraction) > tolerance) return {*saved, std::nullopt};
    if (std::fabs(fraction - 1) <= tolerance) return {fraction, saved};
    return {1, fraction};
}

// A height to return to exists only while the lane is exactly full. Growing from 0.4 to 1 saves
// 0.4; a lane that started full keeps what was saved before.
std::optional<double> LaneLayout::savedHeight(double fraction, double startingFraction, std::optional<double> saved) {
    if (fraction != 1) return std::nullopt;
    if (startingFraction < 1) return startingFraction;
    return saved;
}

LaneLayout::VerticalStrip LaneLayout::verticalStrip(const LaneBoard& board, const Display& display,
                                                    const Configuration& configuration) {
    // Lanes are slots keyed by their index, which must fit a window number.
    if (board.lanes.size() > std::numeric_limits<uint32_t>::max()) {
        std::fputs("LaneLayout: a board of 2^32 lanes or more cannot be laid out\n", stderr);
        std::abort();
    }
    const double tileCross = StripLayout::tileCross(display, configuration);
    VerticalStrip vertical;
    vertical.configuration = configuration;
    // The strip's display below is exactly `tileCross` long, and an outer gap would take room from
    // the lanes a second time.
    vertical.configuration.outerGapHorizontal = 0;
    vertical.configuration.outerGapVertical = 0;
    vertical.configuration.centeringMode = CenteringMode::edgePacked;

    StripLayout::Strip& strip = vertical.strip;
    strip.slots.reserve(board.lanes.size());
    for (size_t i = 0; i < board.lanes.size(); ++i) {
        StripLayout::Slot slot;
        slot.id = static_cast<uint32_t>(i);
        slot.width = laneCross(board.lanes[i], tileCross, configuration);
        strip.slots.push_back(slot);
        // If several lanes carry the active ID, the first is focused, as in `plan`.
        if (!strip.focusedID && board.lanes[i].id == board.activeLaneID) strip.focusedID = static_cast<uint32_t>(i);
    }
    strip = StripLayout::packStrip(std::move(strip), vertical.configuration);
    strip.scrollOffset = board.verticalOffset;

    vertical.display.id = display.id;
    vertical.display.visibleFrameTopLeftCG = Rect(0, 0, tileCross, 1);
    vertical.display.fullFrameTopLeftCG = Rect(0, 0, tileCross, 1);
    // Horizontal whatever the real display's axis is: a lane's cross size acts as a slot width
    // here, and `bands` maps it back.
    vertical.display.axis = Axis::horizontal;
    return vertical;
}

StripLayout::Bounds LaneLayout::verticalBounds(const LaneBoard& board, const Display& display,
                                               const Configuration& configuration) {
    auto vertical = verticalStrip(board, display, configuration);
    return StripLayout::scrollBounds(vertical.strip, vertical.display, vertical.configuration);
}

double LaneLayout::verticalFocusOffset(const LaneBoard& board, const Display& display,
                                       const Configuration& configuration) {
    auto vertical = verticalStrip(board, display, configuration);
    return StripLayout::focusOffset(vertical.strip, vertical.display, vertical.configuration);
}

// Entry `i` must belong to lane `i`, because `plan` indexes the result that way. A tile starting
// at 40, a `canvasX` of 505 and an offset of 200 put a band at 345; bands may lie outside the
// tile.
std::vector<Rect> LaneLayout::bands(const LaneBoard& board, const Display& display,
                                    const Configuration& configuration, double verticalOffset) {
    auto vertical = verticalStrip(board, display, configuration);
    const Rect tile = StripLayout::tileBand(display, configuration);
    const Axis axis = display.axis;
    std::vector<Rect> result;
    result.reserve(vertical.strip.slots.size());
    for (const auto& slot : vertical.strip.slots)
        result.push_back(axis.makeRect(axis.mainMin(tile), axis.mainExtent(tile),
                                       axis.crossMin(tile) + slot.canvasX - verticalOffset, slot.effectiveWidth()));
    return result;
}

// Widens the band by the outer gap on both sides, so that taking the gap off again yields the
// band: 345 with extent 495 and a gap of 20 becomes 325 with extent 535. Only the visible frame
// changes; the full frame stays that of the real display.
LaneLayout::Display LaneLayout::laneDisplay(const Display& display, const Rect& band,
                                            const Configuration& configuration) {
    if (band == StripLayout::tileBand(display, configuration)) return display;
    const Axis axis = display.axis;
    const Rect& visible = display.visibleFrameTopLeftCG;
    const double gap = crossGap(display, configuration);
    Display lane = display;
    lane.visibleFrameTopLeftCG = axis.makeRect(axis.mainMin(visible), axis.mainExtent(visible),
                                               axis.crossMin(band) - gap, axis.crossExtent(band) + 2 * gap);
    return lane;
}

LaneLayout::Plan LaneLayout::plan(const LaneBoard& board, const Display& display,
                                  const std::vector<Display>& allDisplays, const Configuration& configuration,
                                  bool fullSizePresentation, bool hostAll, const std::set<uint32_t>& unpresented,
                                  std::optional<double> heldVerticalOffset) {
    const Axis axis = display.axis;
    const Rect tile = StripLayout::tileBand(display, configuration);

    double offset;
    if (heldVerticalOffset) {
        // A held offset is used as given, without clamping or bringing the active lane into view.
        offset = *heldVerticalOffset;
    } else {
        offset = verticalBounds(board, display, configuration).clamp(board.verticalOffset);
        std::optional<size_t> active;
        for (size_t i = 0; i < board.lanes.size() && !active; ++i)
            if (board.lanes[i].id == board.activeLaneID) active = i;
        if (active) {
            Rect band = bands(board, display, configuration, offset)[*active];
            // The clamped offset stands unless the active lane sticks out of the tile by more than
            // half a unit on either side.
            if (axis.crossMin(band) < axis.crossMin(tile) - 0.5 || axis.crossMax(tile) + 0.5 < axis.crossMax(band))
                offset = verticalFocusOffset(board, display, configuration);
        }
    }

    Plan result;
    result.effectiveVerticalOffset = offset;
    const auto laneBands = bands(board, display, configuration, offset);
    std::vector<Rect> neighbors;
    for (const Display& other : allDisplays)
        if (other.id != display.id) neighbors.push_back(other.fullFrameTopLeftCG);

    const auto count = static_cast<int64_t>(board.lanes.size());
    for (size_t i = 0; i < board.lanes.size(); ++i) {
        const LaneStrip& lane = board.lanes[i];
        const Rect& band = laneBands[i];
        const Configuration laneConfiguration = StripLayout::configuration(configuration, lane.centeringOverride);
        StripLayout::Input input{lane.strip, laneDisplay(display, band, configuration), allDisplays,
                                 laneConfiguration};
        StripLayout::Plan stripPlan = StripLayout::plan(input, fullSizePresentation, hostAll, unpresented);
        // A lone lane keeps its strip plan untouched.
        if (count > 1) {
            const LanePosition where = position(static_cast<int64_t>(i), count);
            for (auto& item : stripPlan.items)
                revise(item, lane, where, band, display, neighbors, laneConfiguration, fullSizePresentation,
                       unpresented);
        }
        result.bands.insert_or_assign(lane.id, band);
        result.plans.insert_or_assign(lane.id, std::move(stripPlan));
    }
    return result;
}

// The count is checked first, since index 0 of a single lane would otherwise be the top.
LaneLayout::LanePosition LaneLayout::position(int64_t index, int64_t count) {
    if (count < 2) return LanePosition::only;
    if (index == 0) return LanePosition::top;
    if (index == count - 1) return LanePosition::bottom;
    return LanePosition::middle;
}

// Gives the origins that `revise` applies, but reports a middle lane as `Rehome` where `revise`
// leaves the item alone.
LaneLayout::CrossPlacement LaneLayout::crossPlacement(double windowCross, const Rect& band, LanePosition position,
                                                      Axis axis) {
    // A size that is not a number cannot be placed anywhere better: it fits.
    if (!(windowCross > axis.crossExtent(band) + 1)) return Fits{};
    switch (position) {
    case LanePosition::only: return Fits{};
    case LanePosition::top: return Place{axis.crossMax(band) - windowCross};
    case LanePosition::bottom: return Place{axis.crossMin(band)};
    case LanePosition::middle: return Rehome{};
    }
    return Fits{};
}

}  // namespace kestrune
