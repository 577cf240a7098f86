/*
 * Answers geometric questions about an overview's windows: where they are drawn, whether two
 * transforms agree, how many rectangles overlap, and which window or camera suits the middle of
 * the view. `observedZoomFrames` queries live container transforms through the mover, while the
 * others compute from their arguments alone. The session functions read the stored layout and
 * camera, so their answers are only as recent as the last layout written there.
 */
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace kestrune {

std::map<std::uint32_t, Rect> observedZoomFrames(SpaceMover& mover, std::span<const ZoomObservedRead> reads) {
    std::map<std::uint32_t, Rect> frames;
    if (!mover.hasObjcMsgSend()) return frames;
    for (const ZoomObservedRead& read : reads) {
        const auto transform = mover.performTransformQuery(bridgedClass::getTransform, read.space);
        if (!transform || !std::isfinite(transform->a) || transform->a <= 0) continue;
        const double a = transform->a;
        // Undoes the container's scale and shift, using the x scale for both axes. With a = 0.5,
        // tx = -50, native x 100 and width 800, the window is drawn at x = 100 + 100 = 200 and is
        // 1600 wide.
        const Rect frame{Point{read.native.x - transform->tx / a, read.native.y - transform->ty / a},
                         Size{read.size.width / a, read.size.height / a}};
        // Only `a` was checked before the division; a non-finite shift or an overflow from a tiny
        // scale is caught here.
        if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !std::isfinite(frame.size.width) ||
            !std::isfinite(frame.size.height))
            continue;
        frames[read.wid] = frame;
    }
    return frames;
}

// The limits are strict, and a NaN in either transform makes the comparison false. A tx that is
// 0.04 off still matches; 0.06 does not.
bool zoomTransformsMatch(const AffineTransform& lhs, const AffineTransform& rhs) {
    constexpr double scale = 0.001;
    constexpr double points = 0.05;
    return std::abs(lhs.a - rhs.a) < scale && std::abs(lhs.b - rhs.b) < scale && std::abs(lhs.c - rhs.c) < scale &&
           std::abs(lhs.d - rhs.d) < scale && std::abs(lhs.tx - rhs.tx) < points &&
           std::abs(lhs.ty - rhs.ty) < points;
}

int zoomOverlapCount(std::span<const ZoomOverview::Placed> placed) {
    // A sweep over x: once a later rectangle starts within 1 pt of this one's
    // right edge, no later one can overlap it by more than 1 pt.
    std::vector<Rect> rects;
    rects.reserve(placed.size());
    // Standardizing gives rectangles non-negative sizes, so `minX` and `maxX` are the true edges
    // the sweep relies on.
    for (const auto& item : placed)
        if (!item.drawn.isNull()) rects.push_back(item.drawn.standardized());
    std::sort(rects.begin(), rects.end(), [](const Rect& l, const Rect& r) { return l.minX() < r.minX(); });
    int count = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const double maxX = rects[i].maxX();
        // Stopping early is correct only because the list is sorted by left edge. If this
        // rectangle ends at x = 100, one starting at 99 ends the loop. Starting at i + 1 counts
        // each pair once.
        for (std::size_t j = i + 1; j < rects.size() && rects[j].minX() < maxX - 1; ++j) {
            const Rect shared = rects[i].intersection(rects[j]);
            if (!shared.isNull() && shared.width() > 1 && shared.height() > 1) ++count;
        }
    }
    return count;
}

std::optional<std::uint32_t> zoomItemNearestCenter(const ZoomSession& session) {
    const double cx = session.visible.midX();
    const double cy = session.visible.midY();
    std::optional<std::uint32_t> best;
    // Starting from infinity lets the first finite distance win; an empty layout returns none.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& item : session.layout.items) {
        const double distance = std::hypot(item.drawn.midX() - cx, item.drawn.midY() - cy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = item.id;
        }
    }
    return best;
}

std::optional<ZoomOverview::Camera> zoomCamera(std::uint32_t holding, const ZoomSession& session) {
    const auto matches = [&](const ZoomOverview::Placed& item) { return item.id == holding; };
    const auto& items = session.layout.items;
    const auto& hidden = session.layout.hidden;
    const ZoomOverview::Placed* found = nullptr;
    if (auto it = std::find_if(items.begin(), items.end(), matches); it != items.end())
        found = &*it;
    else if (auto hit = std::find_if(hidden.begin(), hidden.end(), matches); hit != hidden.end())
        found = &*hit;
    if (!found) return std::nullopt;
    const Rect& frame = found->frame;
    const double scale = session.camera.scale;
    // Dividing by the current scale turns the half size into an unscaled offset: a frame 400 wide
    // at scale 0.5 gives 200 / 0.5 = 400. The scale must not be zero.
    const ZoomOverview::Anchor anchor{holding, Point{frame.width() * 0.5 / scale, frame.height() * 0.5 / scale},
                                      Point{frame.midX(), frame.midY()}};
    const auto camera = ZoomOverview::camera(anchor, 1.0, session.board, session.visible);
    // Clamping comes last and may move the window off the point it was anchored to.
    return ZoomOverview::clamp(camera, session.board, session.visible);
}

}  // namespace kestrune
