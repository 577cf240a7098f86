/*
 * Turns pan, zoom and reveal requests into a new camera without any state of its own: the caller
 * passes the current camera, the board size and the visible frame and gets a new camera back. The
 * origin is the board point drawn at the frame's minX, minY corner, so screen distances are
 * divided by the scale before they touch it. Each request works out a candidate origin and hands
 * it to the clamp, which limits first the scale and then each axis.
 */
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

/// min(max(v, lo), hi), with a NaN taken as below every bound.
double canvasClampCoordinate(double v, double lo, double hi) {
    const double atLeast = v >= lo ? v : lo;
    return atLeast <= hi ? atLeast : hi;
}

// Without this check clamp would turn an infinite or NaN step into a jump to an end of the range.
double canvasMoved(double coordinate, double step) {
    const double moved = coordinate - step;
    return std::isfinite(moved) ? moved : coordinate;
}

/// The shift along one axis that brings [dMin, dMax] inside [iMin, iMax], or centres it there.
double canvasRevealDelta(double dMin, double dMax, double iMin, double iMax) {
    // A span longer than the frame crosses at least one edge, so this test must come before the
    // edge cases.
    if (iMax - iMin < dMax - dMin) return (iMin + iMax - dMin - dMax) / 2;
    if (dMin < iMin) return iMin - dMin;
    if (iMax < dMax) return iMax - dMax;
    return 0;
}

}  // namespace

double InfiniteCanvasCamera::fitScale(Size board, const Rect& visible) {
    if (!(board.width > 0) || !(board.height > 0)) return 1;
    // The margin counts on both sides: a frame 1000 wide leaves 936, so a board 1872 wide gets
    // 0.5.
    const double sx = (visible.width() - 2 * margin) / board.width;
    const double sy = (visible.height() - 2 * margin) / board.height;
    const double s = sx < 1 ? std::min(sx, sy) : (sy < 1 ? sy : 1.0);
    return s > 0 ? s : 1;
}

double InfiniteCanvasCamera::clampScale(double scale, Size board, const Rect& visible) {
    const double lower = std::min(fitScale(board, visible), zoomedOutScale);
    const double atLeast = lower <= scale ? scale : lower;
    return std::min(atLeast, maxScale);
}

InfiniteCanvasCamera::Camera InfiniteCanvasCamera::clamp(const Camera& camera, Size board, const Rect& visible) {
    const double m = clampScale(camera.scale, board, visible);
    const auto axis = [&](double origin, double boardExtent, double visibleExtent) {
        // With a view of 800, a board of 1000 and scale 1, keep is 200 and the origin stays
        // between -600 and 800.
        const double keep = std::min(visibleExtent * 0.25, boardExtent * m);
        return canvasClampCoordinate(origin, -(visibleExtent - keep) / m, boardExtent - keep / m);
    };
    return {m, {axis(camera.origin.x, board.width, visible.width()),
                axis(camera.origin.y, board.height, visible.height())}};
}

InfiniteCanvasCamera::Camera InfiniteCanvasCamera::centered(const Rect& on, double scale, Size board,
                                                            const Rect& visible) {
    const Point origin{on.midX() - visible.width() * 0.5 / scale, on.midY() - visible.height() * 0.5 / scale};
    return clamp({scale, origin}, board, visible);
}

InfiniteCanvasCamera::Camera InfiniteCanvasCamera::fit(Size board, const Rect& visible) {
    const double s = fitScale(board, visible);
    return clamp({s, {board.width / 2 - visible.width() * 0.5 / s, board.height / 2 - visible.height() * 0.5 / s}},
                 board, visible);
}

InfiniteCanvasCamera::Camera InfiniteCanvasCamera::pan(const Camera& camera, Vector by, Size board,
                                                       const Rect& visible) {
    const Point origin{canvasMoved(camera.origin.x, by.dx / camera.scale),
                       canvasMoved(camera.origin.y, by.dy / camera.scale)};
    return clamp({camera.scale, origin}, board, visible);
}

InfiniteCanvasCamera::Camera InfiniteCanvasCamera::zoom(const Camera& camera, Point about, double by, Size board,
                                                        const Rect& visible) {
    const double s = clampScale(camera.scale * by, board, visible);
    const double px = about.x - visible.minX();
    const double py = about.y - visible.minY();
    // Solves for the origin that keeps the point's screen place: at 400 from the edge, going from
    // scale 1 to 2 moves an origin of 0 to 200.
    return clamp({s, {camera.origin.x + px / camera.scale - px / s, camera.origin.y + py / camera.scale - py / s}},
                 board, visible);
}

InfiniteCanvasCamera::Camera InfiniteCanvasCamera::reveal(const Rect& rect, const Camera& camera, Size board,
                                                          const Rect& visible) {
    if (rect.isNull()) return clamp(camera, board, visible);
    const double s = camera.scale;
    const Rect d = camera.draw(rect, visible);
    // The inset frame by its edges, so a frame with no room left still centres.
    const double dx = canvasRevealDelta(d.minX(), d.maxX(), visible.minX() + margin, visible.maxX() - margin);
    const double dy = canvasRevealDelta(d.minY(), d.maxY(), visible.minY() + margin, visible.maxY() - margin);
    // Moving the drawing right means moving the origin left, hence the minus; the division brings
    // screen units back to board units.
    return clamp({s, {camera.origin.x - dx / s, camera.origin.y - dy / s}}, board, visible);
}

}  // namespace kestrune
