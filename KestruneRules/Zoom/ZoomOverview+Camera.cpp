/*
 * Moves and zooms the overview's camera. Zooming runs in two halves: an anchor records which
 * window, and which spot inside it, lies under a screen point, and the new camera is solved so
 * that this spot returns to the same screen point although unfolding has moved the window. Near
 * the fit scale that answer fades into the centred view. State comes in as arguments and goes out
 * as a new value, and the origin is limited in the clamp alone, so a pan or zoom may return one
 * outside that range.
 */
#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

/// The first item with the id.
std::optional<std::size_t> zoomCameraItemIndex(const ZoomOverview::Board& board, std::uint32_t id) {
    const auto& items = board.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) return i;
    }
    return std::nullopt;
}

/// min(max(v, lo), hi), with a NaN taken as below every bound.
double zoomCameraClampCoordinate(double v, double lo, double hi) {
    const double atLeast = v >= lo ? v : lo;
    return atLeast <= hi ? atLeast : hi;
}

double zoomCameraMoved(double coordinate, double step) {
    const double moved = coordinate - step;
    return std::isfinite(moved) ? moved : coordinate;
}

}  // namespace

ZoomOverview::Camera ZoomOverview::pan(const Camera& camera, Vector by) {
    return {camera.scale,
            {zoomCameraMoved(camera.origin.x, by.dx / camera.scale),
             zoomCameraMoved(camera.origin.y, by.dy / camera.scale)}};
}

ZoomOverview::Anchor ZoomOverview::anchor(Point at, const Camera& camera, const Board& board, const Rect& visible) {
    const auto rects = board.rects(board.unfold(camera.scale));
    const Point q = camera.boardPoint(at, visible);
    const auto& items = board.items();
    // Backwards, so the window drawn last wins, as in hit.
    for (std::size_t i = rects.size(); i-- > 0;) {
        if (rects[i].shown && rects[i].shown->contains(q)) {
            const Rect& f = rects[i].frame;
            return {items[i].id, {q.x - f.minX(), q.y - f.minY()}, at};
        }
    }
    return {std::nullopt, q, at};
}

bool ZoomOverview::stillUnder(const Anchor& anchor, Point at, const Camera& camera, const Board& board,
                              const Rect& visible) {
    if (!anchor.window) return false;
    const auto index = zoomCameraItemIndex(board, *anchor.window);
    if (!index) return false;
    // The unfold may have changed since the anchor was taken, so its place is recomputed; up to
    // one screen unit of drift counts as still under.
    const Rect f = board.rects(board.unfold(camera.scale))[*index].frame;
    const Point drawn = camera.draw(Point{f.minX() + anchor.offset.x, f.minY() + anchor.offset.y}, visible);
    return std::hypot(drawn.x - at.x, drawn.y - at.y) <= 1;
}

ZoomOverview::Camera ZoomOverview::camera(const Anchor& holding, double at, const Board& board, const Rect& visible) {
    const double s = board.clampScale(at);
    const double u = board.unfold(s);
    Point q = holding.offset;
    if (holding.window) {
        if (const auto index = zoomCameraItemIndex(board, *holding.window)) {
            const Rect f = board.rects(u)[*index].frame;
            q = {q.x + f.minX(), q.y + f.minY()};
        }
    }
    Point origin{q.x - (holding.point.x - visible.minX()) / s, q.y - (holding.point.y - visible.minY()) / s};
    // A board that fits reports unfold 1 at every scale, so without the fits test it would be
    // pulled to the centre.
    if (!board.fits() && u > fitBlendStart) {
        // Nothing to centre on when nothing shows at this unfold.
        const Rect b = board.bounds(u);
        if (!b.isNull()) {
            const Point fit{b.midX() - (visible.midX() - visible.minX()) / s,
                            b.midY() - (visible.midY() - visible.minY()) / s};
            // The weight reaches 1 a quarter past the start, eased at both ends: 0.0625 past gives
            // 0.25, then 0.0625 * 2.5 = 0.156.
            double w = std::min((u - fitBlendStart) * 4, 1.0);
            w = w * w * (3 - 2 * w);
            origin = {origin.x + w * (fit.x - origin.x), origin.y + w * (fit.y - origin.y)};
        }
    }
    return {s, origin};
}

ZoomOverview::Camera ZoomOverview::zoom(const Camera& camera, Point about, double to, const Board& board,
                                        const Rect& visible) {
    return ZoomOverview::camera(anchor(about, camera, board, visible), to, board, visible);
}

ZoomOverview::Camera ZoomOverview::clamp(const Camera& camera, const Board& board, const Rect& visible) {
    const double s = board.clampScale(camera.scale);
    const Rect b = board.bounds(board.unfold(s));
    if (b.isNull()) return {s, camera.origin};
    const auto axis = [&](double origin, double boardMin, double boardMax, double visibleExtent) {
        // A board smaller on screen than that share of the view is kept whole: with keep 100, a
        // view of 800 and a board from 0 to 100 at scale 1, the origin runs from -700 to 0.
        const double keep = std::min((boardMax - boardMin) * s, visibleExtent * keepOnScreen);
        return zoomCameraClampCoordinate(origin, boardMin - (visibleExtent - keep) / s, boardMax - keep / s);
    };
    return {s,
            {axis(camera.origin.x, b.minX(), b.maxX(), visible.width()),
             axis(camera.origin.y, b.minY(), b.maxY(), visible.height())}};
}

ZoomOverview::Eased ZoomOverview::ease(double value, double velocity, double to, double dt, double smoothTime) {
    if (!(dt > 0)) return {value, velocity};
    const double st = smoothTime > 0.0001 ? smoothTime : 0.0001;
    const double omega = 2 / st;
    const double k = omega * dt;
    // Approximates exp(-k) for a critically damped spring without calling exp: k = 1 gives 0.368.
    const double e = 1 / (1 + k + 0.48 * k * k + 0.235 * k * k * k);
    const double change = value - to;
    const double temp = (velocity + omega * change) * dt;
    const double next = to + (change + temp) * e;
    // Passing the target ends the motion: from 0 towards 10, a step to 10.2 returns 10 at rest.
    if ((to > value) != (to >= next)) return {to, 0};
    const double nextVelocity = (velocity - omega * temp) * e;
    // A step too long to compute (an infinite time step) has arrived.
    if (!std::isfinite(next) || !std::isfinite(nextVelocity)) return {to, 0};
    return {next, nextVelocity};
}

ZoomOverview::Camera ZoomOverview::interpolate(const Camera& from, const Camera& to, double scale) {
    // Equal scales would divide by zero below, and close to the target scale its origin is taken
    // exactly.
    if (std::fabs(to.scale - from.scale) <= 1e-9 || std::fabs(scale - to.scale) <= 1e-9) return {scale, to.origin};
    const double t = (scale - from.scale) / (to.scale - from.scale);
    // Weighting by scale moves each board point in a straight line on screen: from scale 1, origin
    // 0 to scale 2, origin 100, scale 1.5 gives 100 / 1.5 = 66.7.
    const double wa = from.scale * (1 - t);
    const double wb = to.scale * t;
    return {scale,
            {(from.origin.x * wa + to.origin.x * wb) / scale, (from.origin.y * wa + to.origin.y * wb) / scale}};
}

double ZoomOverview::wheelZoom(double dominant, bool precise, double direction) {
    // The result is a logarithm of the zoom factor, so successive steps add up.
    const double k = precise ? 1 / pointsPerE : std::log(wheelStep);
    return -(dominant * direction) * k;
}

}  // namespace kestrune
