/*
 * Builds the scrollbar geometry by nesting rectangles: the column is inset to a card, the gutter
 * lies along the card's right edge, and the track lies inside the gutter. The thumb and its hover
 * slot are then laid out from the track's right edge. Scrolling runs through a pair of opposite
 * mappings, thumb turning an offset into a position and dragOffset turning pointer travel back
 * into an offset. The functions keep no state, so callers must pass the same track, content and
 * viewport to both for a drag to follow the pointer.
 */
#include "KestruneRules/Stack/StackScrollbar.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

Rect StackScrollbar::backdrop(const Rect& column) { return column.insetBy(edgeInset, edgeInset); }

Rect StackScrollbar::gutter(const Rect& column) {
    const Rect card = backdrop(column);
    const double w = std::min(std::max(card.width() - 2 * edgeInset, 0.0), gutterWidth);
    // The outer limits at 0 keep a tiny card from giving a negative size. A card 292 wide and 392
    // tall gives a gutter 26 wide and 368 tall.
    return Rect{card.maxX() - w, card.minY() + trackEndInset, w, std::max(card.height() - 2 * trackEndInset, 0.0)};
}

Rect StackScrollbar::track(const Rect& column, double thickness) {
    const Rect g = gutter(column);
    const double t = std::min(g.width(), thickness);
    // The track normally ends 4 before the gutter's right edge, but never starts left of the
    // gutter. In a gutter 10 wide with thickness 8, the inset would put the right edge at 6, so 8
    // is used instead.
    const double right = std::max(g.maxX() - edgeInset, g.minX() + t);
    return Rect{right - t, g.minY(), t, g.height()};
}

Rect StackScrollbar::slot(const Rect& track, bool wide) {
    const double w = wide ? thumbHoverWidth : thumbWidth;
    // Anchored on the right, so the wide slot grows 4 to the left of a track 8 wide.
    return Rect{track.maxX() - w, track.minY(), w, track.height()};
}

std::optional<StackScrollbar::Placement> StackScrollbar::placement(const Rect& column, const Rect& display) {
    const Rect card = backdrop(column);
    const Rect visible = card.intersection(display);
    if (visible.isEmpty() || visible.width() < 1 || visible.height() < 1) return std::nullopt;
    Placement result{gutter(column), track(column, thickness)};
    if (display.contains(result.track)) return result;
    // Keep the scrollbar on the part of the card that is still on screen.
    const double dx = visible.maxX() - card.maxX();
    // The shift is 0 when the card is cut off only at the top, bottom or left. The gutter is
    // clipped to the visible part, while the track is moved but keeps its full height.
    result.gutter = result.gutter.offsetBy(dx, 0).intersection(visible);
    result.track = result.track.offsetBy(dx, 0);
    return result;
}

StackScrollbar::Ride StackScrollbar::ridePlacement(const Rect& column, const Rect& restTrack) {
    return Ride{gutter(column), track(column, thickness).minX() - restTrack.minX()};
}

std::optional<Rect> StackScrollbar::thumb(const Rect& track, double offset, double content, double viewport,
                                          double minLength, double width) {
    const double range = content - viewport;
    const double height = track.height();
    // The negated comparisons also turn away NaN, and they guarantee that the divisions by content
    // and range below have positive divisors.
    if (!(range > 12) || !(viewport > 0) || !(height > 0)) return std::nullopt;
    // The track height is applied last, so it wins over minLength. Viewport 400, content 1600 and
    // height 368 give a length of 92.
    const double length = std::min(std::max(minLength, viewport * height / content), height);
    const double p = std::clamp(offset / range, 0.0, 1.0);
    return Rect{track.maxX() - width, track.minY() + p * (height - length), width, length};
}

double StackScrollbar::dragOffset(double from, double by, const Rect& track, double thumbLength, double content,
                                  double viewport) {
    const double range = std::max(content - viewport, 0.0);
    const double travel = track.height() - thumbLength;
    double offset = from;
    // The inverse of the thumb position: with a range of 1200 and 276 of free travel, dragging by
    // 69 scrolls by 300.
    if (range > 0 && travel > 0) offset = from + by * range / travel;
    // Written so that a NaN lands on 0 rather than escaping the range.
    if (offset > range) return range;
    return offset > 0 ? offset : 0;
}

double StackScrollbar::pageOffset(std::span<const double> tops, double offset, bool down, double maxOffset) {
    double to = down ? maxOffset : 0;
    if (down) {
        for (double top : tops) {
            // The half-point margin skips the child the stack already rests on despite rounding.
            // The first match is the nearest only if tops ascend.
            if (top > offset + 0.5) {
                to = top;
                break;
            }
        }
    } else {
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            if (*it < offset - 0.5) {
                to = *it;
                break;
            }
        }
    }
    // A child top can lie beyond the last reachable offset, so the target is limited here.
    return std::min(std::max(to, 0.0), std::max(maxOffset, 0.0));
}

double StackScrollbar::snapped(double offset, std::span<const double> tops, double maxOffset) {
    const double m = std::max(maxOffset, 0.0);
    double best = m;
    double bestDistance = std::fabs(offset - m);
    bool found = false;
    for (double top : tops) {
        const double candidate = std::clamp(top, 0.0, m);
        const double distance = std::fabs(offset - candidate);
        // The first top always replaces the initial bottom end, so a top wins a tie with it:
        // offset 400 between top 300 and end 500 gives 300. Without tops the result is the bottom
        // end.
        if (!found || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            found = true;
        }
    }
    // The bottom end comes last, so it wins only when strictly nearer.
    if (found && std::fabs(offset - m) < bestDistance) best = m;
    return best;
}

}  // namespace kestrune
