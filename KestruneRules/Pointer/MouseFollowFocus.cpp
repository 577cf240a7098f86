/*
 * Aims at the centre of the visible part, not of the whole window, so a half-scrolled window gets
 * a reachable point.
 */
#include "KestruneRules/Pointer/MouseFollowFocus.hpp"

namespace kestrune {

std::optional<Point> MouseFollowFocus::target(const Rect& windowFrame, const Rect& visibleFrame, Point cursor) {
    const Rect visible = windowFrame.intersection(visibleFrame);
    if (visible.isNull() || visible.isEmpty() || visible.contains(cursor)) return std::nullopt;
    return Point{visible.midX(), visible.midY()};
}

}  // namespace kestrune
