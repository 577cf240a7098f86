/*
 * Turns a pointer position into a drop beside or within the stack of the window under it, then
 * turns a drop beside a window into an insertion index. The axis maps both strip directions onto
 * the same main and cross tests.
 */
#include "KestruneRules/Strip/ChordDropZone.hpp"

#include <algorithm>

namespace kestrune {

// The cap of a third keeps the two edge zones from meeting: 1000 gives 120, while 120 gives 40
// rather than 48.
double ChordDropZone::edgeExtent(double main) { return std::min(std::clamp(main * 0.2, 48.0, 120.0), main / 3); }

double ChordDropZone::bandExtent(double cross) { return cross * 0.2; }

std::optional<ChordDropZone::Hit> ChordDropZone::resolve(Point pointer, std::span<const Candidate> candidates,
                                                         std::uint32_t dragged, Axis axis) {
    for (const Candidate& candidate : candidates) {
        if (candidate.id == dragged || !candidate.rect.contains(pointer)) continue;
        const Rect& r = candidate.rect;
        const double edge = edgeExtent(axis.mainExtent(r));
        const double band = bandExtent(axis.crossExtent(r));
        const double main = axis.mainCoord(pointer);
        const double cross = axis.crossCoord(pointer);
        // Main edges are tested before cross bands, so a corner counts as a drop beside the
        // window.
        if (main < axis.mainMin(r) + edge) return Hit{Strip{candidate.id, false}, candidate.sameLane};
        if (main >= axis.mainMax(r) - edge) return Hit{Strip{candidate.id, true}, candidate.sameLane};
        if (cross < axis.crossMin(r) + band) return Hit{Stack{candidate.id, true}, candidate.sameLane};
        if (cross >= axis.crossMax(r) - band) return Hit{Stack{candidate.id, false}, candidate.sameLane};
        // The middle ends the search, so a later candidate overlapping this one is not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> ChordDropZone::stripSlot(std::uint32_t beside, bool after,
                                                    const std::vector<std::vector<std::uint32_t>>& columns,
                                                    std::uint32_t dragged) {
    std::size_t slot = 0;
    for (const auto& column : columns) {
        // The dragged window is left out of the count. With columns {1, 2} and {3}, dragging 1 to
        // after 3 gives slot 2.
        const auto others = static_cast<std::size_t>(
            std::count_if(column.begin(), column.end(), [dragged](std::uint32_t id) { return id != dragged; }));
        if (std::find(column.begin(), column.end(), beside) != column.end()) return after ? slot + others : slot;
        slot += others;
    }
    return std::nullopt;
}

}  // namespace kestrune
