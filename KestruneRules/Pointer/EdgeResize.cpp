/*
 * Computes column sizes while an edge of a strip is dragged. With a neighbour on the dragged side,
 * space passes between columns and the total extent is kept; without one, only the target changes.
 * Each frame is worked out from the unchanged Start and the whole pointer travel, not from the
 * previous frame, so rounding does not build up. A Start can first be narrowed to the columns in
 * view, which limits who may give space.
 */
#include "KestruneRules/Pointer/EdgeResize.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrune {

namespace {

// Room is counted in whole points, so every change is whole too.
double edgeResizeShrinkRoom(const EdgeResize::Column& column) {
    // An extent of 400.5 over a floor of 300 leaves room for 100. A column already at or below its
    // floor gives nothing.
    return column.extent > column.floor ? std::floor(column.extent - column.floor) : 0;
}

double edgeResizeGrowRoom(const EdgeResize::Column& column) {
    return column.ceiling > column.extent ? std::floor(column.ceiling - column.extent) : 0;
}

bool edgeResizeInside(const std::vector<EdgeResize::Column>& columns, std::int64_t index) {
    return index >= 0 && index < static_cast<std::int64_t>(columns.size());
}

}  // namespace

std::optional<std::int64_t> EdgeResize::Start::neighbor() const {
    const std::int64_t index = leading ? target - 1 : target + 1;
    if (!edgeResizeInside(columns, index)) return std::nullopt;
    return index;
}

EdgeResize::Start EdgeResize::Start::visible(double lower, double upper) const {
    if (!edgeResizeInside(columns, target)) return *this;
    const std::int64_t other = neighbor().value_or(target);
    // The target and its neighbour are kept even when out of view, since the drag acts on that
    // pair. The range then widens on each side until the first column that does not show.
    std::int64_t first = std::min(target, other);
    std::int64_t last = std::max(target, other);
    const auto shows = [&](std::int64_t i) {
        const Column& column = columns[static_cast<std::size_t>(i)];
        // Strict comparisons: a column that merely touches a bound does not show.
        return column.max() > lower && column.min < upper;
    };
    while (first - 1 >= 0 && shows(first - 1)) --first;
    while (edgeResizeInside(columns, last + 1) && shows(last + 1)) ++last;
    Start narrowed;
    narrowed.columns.assign(columns.begin() + first, columns.begin() + last + 1);
    // Indices now count from the first kept column: target 3 with first 1 becomes 2.
    narrowed.target = target - first;
    narrowed.leading = leading;
    return narrowed;
}

EdgeResize::Frame EdgeResize::frame(const Start& start, double delta) {
    Frame result;
    result.columns = start.columns;
    // A pointer travel that is no number moves nothing.
    if (!edgeResizeInside(start.columns, start.target) || !std::isfinite(delta)) return result;
    std::vector<Column>& columns = result.columns;
    Column& target = columns[static_cast<std::size_t>(start.target)];
    // Positive asks to grow the target; halves round away from zero.
    const double d = std::round(start.leading ? -delta : delta);

    const std::optional<std::int64_t> neighbor = start.neighbor();
    if (!neighbor) {
        const double g = std::clamp(d, -edgeResizeShrinkRoom(target), edgeResizeGrowRoom(target));
        target.extent += g;
        // Moving min back by the growth keeps the far edge still: min 0 and extent 400 grown by 30
        // become -30 and 430, and offsetShift reports the 30.
        if (start.leading) target.min -= g;
        result.growth = g;
        result.offsetShift = start.leading ? g : 0;
        result.limited = g != d;
        return result;
    }

    // Space moves between columns; the strip's overall span stays.
    const std::int64_t grower = d >= 0 ? start.target : *neighbor;
    const std::int64_t firstGiver = d >= 0 ? *neighbor : start.target;
    // Points away from the grower, so giving starts at the dragged edge and moves outward. With
    // target 1 and neighbour 2, growing takes from 2, 3 and on; shrinking lets 2 grow and takes
    // from 1, then 0.
    const std::int64_t step = firstGiver - grower;
    Column& growing = columns[static_cast<std::size_t>(grower)];
    // Capping by the grower's room first ensures that no giver loses space the grower cannot take.
    double budget = std::min(std::abs(d), edgeResizeGrowRoom(growing));
    double taken = 0;
    for (std::int64_t i = firstGiver; budget > 0 && edgeResizeInside(columns, i); i += step) {
        Column& giver = columns[static_cast<std::size_t>(i)];
        const double take = std::min(edgeResizeShrinkRoom(giver), budget);
        giver.extent -= take;
        budget -= take;
        taken += take;
    }
    // Adding exactly what was taken keeps the sum of extents unchanged, even when the givers ran
    // out early.
    growing.extent += taken;

    // Every gap between neighbours stays as it was.
    for (std::size_t i = 1; i < columns.size(); ++i) {
        // Uses the previous column's updated position, so the pass must run left to right. If that
        // column's far edge moved by 20, this one starts 20 later.
        const double moved = columns[i - 1].max() - start.columns[i - 1].max();
        columns[i].min = start.columns[i].min + moved;
    }
    result.growth = d >= 0 ? taken : -taken;
    result.limited = result.growth != d;
    return result;
}

Rect EdgeResize::nativeGrowthFrame(const Rect& frame, double extent, Axis axis, const Rect& within) {
    // Slides the start back only when the new extent would pass the far bound: start 500 with
    // extent 600 and a bound of 1000 gives 400.
    const double start = std::min(axis.mainMin(frame), axis.mainMax(within) - extent);
    return axis.makeRect(start, extent, axis.crossMin(frame), axis.crossExtent(frame));
}

}  // namespace kestrune
