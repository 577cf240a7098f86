/*
 * Pure geometry on frames, with no state kept between calls. The mode and the full-width stage are
 * measured along the strip's axis, so one body serves horizontal and vertical strips. Other
 * functions judge whether a size or frame that came out differently from the one asked for is
 * still acceptable, and how far staged moves travel. Comparisons allow about a point or half a
 * point of slack for rounding.
 */
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

double area(const Rect& r) { return r.width() * r.height(); }

}  // namespace

TilePresentation::Mode TilePresentation::mode(const Rect& frame, const Rect& visibleFrame, Axis axis,
                                              double minimumPeek) {
    // Tested before the peek, so a tile narrower than minimumPeek still counts as native when it
    // is wholly inside.
    if (visibleFrame.contains(frame)) return Mode::native;
    const Rect shown = frame.intersection(visibleFrame);
    if (shown.isEmpty()) {
        // With a minimumPeek of 0 or less, even a tile with nothing showing is not hidden and goes
        // on to the choice below.
        if (minimumPeek > 0) return Mode::hidden;
    } else if (axis.mainExtent(shown) < minimumPeek) {
        return Mode::hidden;
    }
    if (!axis.isHorizontal() && !(frame.minY() < visibleFrame.minY())) return Mode::exclusive;
    return Mode::translated;
}

std::optional<TilePresentation::FullWidthStage> TilePresentation::fullWidthResize(const Rect& from, const Rect& to,
                                                                                 Axis axis, double fullExtent,
                                                                                 const Rect& visible,
                                                                                 double maxShortfall) {
    // Shrinking uses the same stage as growing, so the frames are sorted by extent and the rest
    // need not care about direction.
    const bool growing = axis.mainExtent(from) < axis.mainExtent(to);
    const Rect& small = growing ? from : to;
    const Rect& large = growing ? to : from;
    // How far the small frame starts after the large one. With no such offset there is nothing to
    // stage.
    const double lead = axis.mainMin(small) - axis.mainMin(large);
    if (!(lead > 0)) return std::nullopt;

    const double shortfall = fullExtent - axis.mainExtent(large);
    // When growing, the large frame is the one asked for and must match the full extent within a
    // point. When shrinking, it is the frame being left, which may have fallen short by up to
    // maxShortfall.
    const bool full = growing ? std::fabs(shortfall) <= 1 : (shortfall >= -1 && shortfall <= maxShortfall);
    if (!full) return std::nullopt;
    if (!(axis.mainMax(small) <= axis.mainMax(large)) || axis.crossMin(small) != axis.crossMin(large)) {
        return std::nullopt;
    }

    // The stage reaches from the large frame's start to the small one's end, but must fit between
    // the small one's start and the visible end. Large 0 to 1000, small 300 to 700, visible to
    // 1000: across is 700 and room is 700, so it fits; a small end of 800 would need 800 and be
    // refused.
    const double across = lead + axis.mainExtent(small);
    const double room = axis.mainMax(visible) - axis.mainMin(small);
    if (across > room + 0.5) return std::nullopt;
    // An overrun within the half-point slack is trimmed, so the staged extent never exceeds the
    // room.
    const double staged = room < across ? room : across;
    const Size stagingSize = axis.makeSize(staged, axis.crossExtent(to));
    const Rect clip = small.intersection(large)
                          .intersection(visible)
                          .intersection(Rect{Point{large.minX(), large.minY()}, stagingSize});
    if (clip.isEmpty()) return std::nullopt;
    return FullWidthStage{clip, stagingSize};
}

bool TilePresentation::mainShortfallAcceptable(double asked, double got, double maxShortfall) {
    const double d = asked - got;
    return d >= -1 && d <= maxShortfall;
}

bool TilePresentation::sizeRefusalAcceptable(Size asked, Size got, Axis axis, const Rect& visibleFrame,
                                             double maxShortfall) {
    const bool mainMatches = std::fabs(axis.mainExtent(got) - axis.mainExtent(asked)) <= 1;
    const bool crossMatches = std::fabs(axis.crossExtent(got) - axis.crossExtent(asked)) <= 1;
    if (mainMatches && crossMatches) return false;  // nothing was refused
    const double d = axis.mainExtent(asked) - axis.mainExtent(got);
    // The cross extent may differ from the one asked for, as long as it fits the visible frame.
    return d >= -1 && d <= maxShortfall && axis.crossExtent(got) <= axis.crossExtent(visibleFrame) + 0.5;
}

Rect TilePresentation::restorationFrame(const Rect& frame, const Rect& within) {
    const double w = std::min(within.width(), frame.width());
    const double h = std::min(within.height(), frame.height());
    // The size is capped first, so the upper limit cannot fall below the lower one. Within 0 to
    // 1000, a frame at 900 that is 300 wide moves to 700.
    const double x = std::min(within.maxX() - w, std::max(frame.minX(), within.minX()));
    const double y = std::min(within.maxY() - h, std::max(frame.minY(), within.minY()));
    return Rect{x, y, w, h};
}

bool TilePresentation::restorationAccepted(const Rect& frame, const Rect& within, double minHomeFraction,
                                           std::optional<Size> restoringSize) {
    if (restoringSize && (std::fabs(frame.width() - restoringSize->width) >= 1 ||
                          std::fabs(frame.height() - restoringSize->height) >= 1)) {
        return false;
    }
    if (within.contains(frame)) return true;
    const double total = area(frame);
    // Also keeps the division below from having a zero divisor.
    if (!(total > 0)) return false;
    if (!within.contains(Point{frame.minX(), frame.minY()})) return false;
    const Rect home = frame.intersection(within);
    const double homeArea = home.isNull() ? 0 : area(home);
    return minHomeFraction <= homeArea / total;
}

bool TilePresentation::glidePathVisible(const Rect& native, Point from, Point to, const Rect& clip) {
    // Tests the box around both end positions, so a diagonal glide counts even if only a corner of
    // that box meets the clip.
    const Rect path = native.offsetBy(from.x, from.y).united(native.offsetBy(to.x, to.y));
    return path.intersects(clip);
}

double TilePresentation::cutMeasure(std::span<const StagedMove> moves, bool cull) {
    double largest = 0;
    for (const StagedMove& move : moves) {
        if (cull && !move.stackChild && !glidePathVisible(move.native, move.from, move.to, move.clip)) continue;
        // The larger of the two axis distances, not the diagonal: a move by (30, 40) measures 40.
        const double displacement = std::max(std::fabs(move.to.x - move.from.x), std::fabs(move.to.y - move.from.y));
        largest = std::max(largest, displacement);
    }
    return largest;
}

}  // namespace kestrune
