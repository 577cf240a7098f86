/*
 * Scrolls a stack column by treating it as a one-row strip on its side, with child heights in
 * place of slot widths. The offset functions build that strip, take its scroll bounds and focus
 * offset, and add the column's own rules for tall children and for snapping to a child's top. The
 * functions that ask which child is in view add up heights and gaps themselves, so their gap has
 * to match the configuration's inner gap to agree with the snapped offsets. The last two functions
 * work on window sets, where one backed-off window holds its whole stack.
 */
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune {

namespace {

// The index strip names children by their position, so it needs them to fit an unsigned 32-bit id.
bool indexable(std::size_t count) {
    return count <= std::size_t{std::numeric_limits<std::uint32_t>::max()} + 1;
}

StackLayout::ColumnStrip indexStrip(std::span<const double> heights, std::optional<std::uint32_t> focused,
                                    double offset, double columnCross,
                                    const StripLayout::Configuration& configuration) {
    // Each id is the child's position, so a focused index doubles as the focused id. revealOffset
    // relies on this order when it reads the slot at the focused index.
    std::vector<std::uint32_t> ids(heights.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint32_t>(i);
    return StackLayout::columnStrip(ids, heights, focused, offset, columnCross, configuration);
}

// The sign is tested first, so the cast only sees values it leaves unchanged.
bool inRange(std::int64_t index, std::size_t count) {
    return index >= 0 && static_cast<std::uint64_t>(index) < count;
}

}  // namespace

StackLayout::ColumnStrip StackLayout::columnStrip(std::span<const std::uint32_t> ids, std::span<const double> heights,
                                                  std::optional<std::uint32_t> focusedID, double offset,
                                                  double columnCross,
                                                  const StripLayout::Configuration& configuration) {
    StripLayout::Configuration config = configuration;
    // Outer gaps are dropped because offsets count from the first child's top; the inner gap
    // stays. The changed copy is returned with the strip, and later measurements have to use it
    // instead of the caller's configuration.
    config.outerGapHorizontal = 0;
    config.outerGapVertical = 0;
    config.centeringMode = CenteringMode::edgePacked;

    StripLayout::Strip strip;
    // Surplus ids or heights are ignored, so an unpaired child gets no slot.
    const std::size_t count = std::min(ids.size(), heights.size());
    strip.slots.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        StripLayout::Slot slot;
        slot.id = ids[i];
        slot.width = heights[i];
        strip.slots.push_back(slot);
    }
    strip.focusedID = focusedID;
    strip.scrollOffset = offset;
    strip = StripLayout::packStrip(std::move(strip), config);

    // The viewport is at least 1 long, even for a zero, negative or NaN columnCross.
    const Rect frame{0, 0, std::fmax(columnCross, 1.0), 1};
    return ColumnStrip{std::move(strip), StripLayout::Display{0, frame, frame, Axis::horizontal}, config};
}

std::vector<double> StackLayout::tops(std::span<const double> heights, double gap) {
    std::vector<double> result;
    result.reserve(heights.size());
    double top = 0;
    for (double h : heights) {
        result.push_back(top);
        top += h + gap;
    }
    return result;
}

StripLayout::Bounds StackLayout::bounds(std::span<const double> heights, double columnCross,
                                        const StripLayout::Configuration& configuration) {
    if (!indexable(heights.size())) return StripLayout::Bounds{0, 0};
    const auto column = indexStrip(heights, std::nullopt, 0, columnCross, configuration);
    const auto b = StripLayout::scrollBounds(column.strip, column.display, column.configuration);
    // A range of up to 12 collapses onto its minimum: a range of 10 does not scroll, one of 13
    // does.
    if (b.max - b.min <= overflowTolerance) return StripLayout::Bounds{b.min, b.min};
    return b;
}

double StackLayout::revealOffset(std::span<const double> heights, std::int64_t focused, double offset,
                                 double columnCross, const StripLayout::Configuration& configuration) {
    // A focus outside the list returns the offset as it came, not even limited to the bounds.
    if (!inRange(focused, heights.size()) || !indexable(heights.size())) return offset;
    const auto index = static_cast<std::size_t>(focused);
    const auto column =
        indexStrip(heights, static_cast<std::uint32_t>(index), offset, columnCross, configuration);
    double target;
    // The half point absorbs rounding: a child of 600.4 in a column of 600 still counts as
    // fitting.
    if (heights[index] > columnCross + 0.5) {
        // Too tall to show whole: show it from its top.
        target = column.strip.slots[index].canvasX;
    } else {
        target = StripLayout::focusOffset(column.strip, column.display, column.configuration);
    }
    // The limits apply to both cases. If bounds has collapsed a small range, they also pull the
    // target back to the single offset left.
    const auto b = bounds(heights, columnCross, configuration);
    if (target < b.min) target = b.min;
    if (target > b.max) target = b.max;
    return target;
}

double StackLayout::snappedOffset(std::span<const double> heights, std::int64_t focused, double offset,
                                  double columnCross, const StripLayout::Configuration& configuration) {
    if (heights.empty()) return 0;
    const double target = revealOffset(heights, focused, offset, columnCross, configuration);
    const auto childTops = tops(heights, configuration.innerGap);
    for (double t : childTops) {
        // Takes the first top at or after the target, with half a point of slack. For tops 0, 310
        // and 620, a target of 310.4 gives 310, but 311 gives 620.
        if (target - 0.5 <= t) return t;
    }
    return childTops.back();
}

double StackLayout::shownExtent(std::span<const double> heights, std::int64_t index, double offset,
                                double columnCross, double gap) {
    if (!inRange(index, heights.size())) return 0;
    double top = 0;
    const auto at = static_cast<std::size_t>(index);
    for (std::size_t i = 0; i < at; ++i) top += heights[i] + gap;
    const double h = heights[at];
    // The overlap of viewport and child, or 0 when they are apart. With heights 300 and 400, gap
    // 10, offset 100 and columnCross 500, child 1 spans 310 to 710 and the viewport 100 to 600, so
    // 290 shows.
    return std::fmax(std::fmin(offset + columnCross, top + h) - std::fmax(offset, top), 0.0);
}

namespace {

// The shown child nearest to `target`, the lower index winning a tie.
std::optional<std::int64_t> nearestShown(std::int64_t target, std::span<const double> heights, double offset,
                                         double columnCross, double gap, double floor) {
    std::optional<std::int64_t> best;
    std::uint64_t bestDistance = 0;
    double top = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double h = heights[i];
        // Same overlap as in shownExtent, but with a running top, so one pass serves all children.
        const double shown = std::fmax(std::fmin(offset + columnCross, top + h) - std::fmax(offset, top), 0.0);
        top += h + gap;
        // A child counts once `floor` of it shows, or all of it if it is shorter, less half a
        // point. With a floor of 100, a child of 300 needs 99.5 and one of 40 needs 39.5. A floor
        // of 0 lets hidden children through too.
        if (!(std::fmin(h, floor) - 0.5 <= shown)) continue;
        const auto index = static_cast<std::int64_t>(i);
        // Distances in unsigned arithmetic, so a far-off target cannot overflow.
        const std::uint64_t distance = index >= target ? static_cast<std::uint64_t>(index) - static_cast<std::uint64_t>(target)
                                                       : static_cast<std::uint64_t>(target) - static_cast<std::uint64_t>(index);
        if (!best || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::optional<std::int64_t> StackLayout::shownChild(std::int64_t nearest, std::span<const double> heights,
                                                    double offset, double columnCross, double gap, double floor) {
    return nearestShown(nearest, heights, offset, columnCross, gap, floor);
}

std::int64_t StackLayout::arrivalChild(std::optional<std::int64_t> remembered, std::span<const double> heights,
                                       double offset, double columnCross, double gap, double floor) {
    const std::int64_t target = remembered.value_or(0);
    // With nothing remembered the search starts from the top child. If no child shows enough, the
    // target comes back unchecked, so it can lie outside the list, as 0 does for an empty one.
    return nearestShown(target, heights, offset, columnCross, gap, floor).value_or(target);
}

std::set<std::uint32_t> StackLayout::wholeColumns(const std::set<std::uint32_t>& windows, const StackMap& stackOf) {
    std::set<StackID> stacks;
    for (std::uint32_t window : windows) {
        if (auto it = stackOf.find(window); it != stackOf.end()) stacks.insert(it->second);
    }
    // Windows outside any stack stay in the result. With 1 and 2 in one stack and 3 in another,
    // the set 1, 9 grows to 1, 2, 9.
    if (stacks.empty()) return windows;
    std::set<std::uint32_t> result = windows;
    for (const auto& [window, stack] : stackOf) {
        if (stacks.contains(stack)) result.insert(window);
    }
    return result;
}

StackLayout::PlacementGate StackLayout::placementGate(std::uint32_t window, const std::set<std::uint32_t>& plannedNative,
                                                      const std::set<std::uint32_t>& backedOff,
                                                      const StackMap& stackOf) {
    // This test has to come first: a window planned as native stays native even when a sibling in
    // its stack is backed off.
    if (plannedNative.contains(window)) return PlacementGate::native;
    if (wholeColumns(backedOff, stackOf).contains(window)) return PlacementGate::hold;
    return PlacementGate::present;
}

}  // namespace kestrune
