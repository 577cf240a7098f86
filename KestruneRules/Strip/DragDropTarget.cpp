/*
 * Picks the first display that passes both the pointer test and the area test, and returns its
 * position in the span.
 */
#include "KestruneRules/Strip/DragDropTarget.hpp"

namespace kestrune {

std::optional<std::int64_t> DragDropTarget::target(const Rect& drawn, Point pointer, std::int64_t home,
                                                   std::span<const Rect> displays) {
    const double area = drawn.width() * drawn.height();
    if (!(area > 0)) return std::nullopt;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        if (index == home || !displays[i].contains(pointer)) continue;
        const Rect overlap = displays[i].intersection(drawn);
        if (overlap.isNull()) continue;
        // Measured against the whole drawn frame, including parts on no display: 800 by 600 needs
        // more than 240000 on this one.
        if (overlap.width() * overlap.height() > area / 2) return index;
    }
    return std::nullopt;
}

}  // namespace kestrune
