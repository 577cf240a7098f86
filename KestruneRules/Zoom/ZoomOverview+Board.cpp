/*
 * Lays out the overview's board and projects it to the screen. For a board too large to fit, one
 * number, the unfold, runs from 0 at real size to 1 at the fit scale; as it grows, columns open to
 * their full content and lanes slide apart. A board is accepted once its fully unfolded bounds
 * yield a usable fit scale, and after that its rectangles are recomputed from the stored items on
 * request, each at its item's index. Placing takes the unfold from the camera's scale, lays the
 * items out and then draws them through the camera.
 */
#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace kestrune {

namespace {

bool zoomFiniteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

/// Each item's lane as an index into `lanes`, the lanes in first-seen order.
struct ZoomLaneSlots {
    // These point into the caller's items, which must outlive this object and stay put.
    std::vector<const LaneID*> lanes;
    std::vector<std::size_t> of;

    explicit ZoomLaneSlots(std::span<const ZoomOverview::Item> items) {
        of.reserve(items.size());
        std::unordered_map<std::string_view, std::size_t> index;
        for (const auto& item : items) {
            // Items come grouped by lane, so the last lane is the usual answer.
            if (!lanes.empty() && lanes.back()->raw == item.lane.raw) {
                of.push_back(lanes.size() - 1);
                continue;
            }
            const auto [it, added] = index.try_emplace(item.lane.raw, lanes.size());
            if (added) lanes.push_back(&item.lane);
            of.push_back(it->second);
        }
    }
};

/// Per lane slot, the shift that puts every lane below the one above it with at
/// least `gap` between them; none for a lane without a rectangle. Lanes with
/// equal tops go in the order of their identifiers.
std::vector<std::optional<double>> zoomLaneShifts(const ZoomLaneSlots& slots,
                                                   std::span<const std::optional<Rect>> rects, double gap) {
    struct Extent {
        double top = 0;
        double bottom = 0;
        bool seen = false;
    };
    std::vector<Extent> extents(slots.lanes.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // A rectangle that is not finite would carry its infinity into every lane below.
        if (!rects[i] || !zoomFiniteRect(*rects[i])) continue;
        auto& e = extents[slots.of[i]];
        if (!e.seen) {
            e = {rects[i]->minY(), rects[i]->maxY(), true};
        } else {
            e.top = std::min(e.top, rects[i]->minY());
            e.bottom = std::max(e.bottom, rects[i]->maxY());
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < extents.size(); ++k) {
        if (extents[k].seen) order.push_back(k);
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (extents[a].top != extents[b].top) return extents[a].top < extents[b].top;
        return slots.lanes[a]->raw < slots.lanes[b]->raw;
    });
    std::vector<std::optional<double>> shifts(extents.size());
    double shift = 0;
    double bottom = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const auto& e = extents[order[n]];
        // Shifts carry down and do not shrink. With a gap of 20, lanes at 0 to 100, 80 to 200 and
        // 230 to 300 get 0, 40 and 40, though the third would need just 30.
        if (n > 0) shift = std::max(shift, gap + bottom - e.top);
        shifts[order[n]] = shift;
        bottom = shift + e.bottom;
    }
    return shifts;
}

/// The items' rectangles at an unfold before the lanes are separated.
std::vector<ZoomOverview::Rects> zoomUnshiftedRects(std::span<const ZoomOverview::Item> items, double u) {
    std::vector<ZoomOverview::Rects> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        const double dx = u * item.laneOffset;
        if (!item.column) {
            const Rect frame = item.board.offsetBy(dx, 0);
            // A window without a finite frame shows nothing.
            out.push_back({frame, zoomFiniteRect(frame) ? std::optional<Rect>(frame) : std::nullopt});
            continue;
        }
        const auto& c = *item.column;
        const Rect frame = item.board.offsetBy(dx, u * c.offset);
        // The clip opens downwards from its top: a viewport 600 high with 1000 of content is 800
        // high at unfold 0.5. Content shorter than the viewport does not shrink it.
        const Rect clip{c.viewport.minX() + dx, c.viewport.minY(), c.viewport.width(),
                        c.viewport.height() + u * std::max(c.content - c.viewport.height(), 0.0)};
        const Rect shown = frame.intersection(clip);
        // Slivers under one unit count as hidden, so they take no part in the lane shifts or
        // bounds.
        const bool visible = !shown.isNull() && shown.width() >= 1 && shown.height() >= 1;
        out.push_back({frame, visible ? std::optional<Rect>(shown) : std::nullopt});
    }
    return out;
}

// Hidden items stay as empty entries, because zoomLaneShifts finds an entry's lane by its index.
std::vector<std::optional<Rect>> zoomShownOf(const std::vector<ZoomOverview::Rects>& rects) {
    std::vector<std::optional<Rect>> shown;
    shown.reserve(rects.size());
    for (const auto& r : rects) shown.push_back(r.shown);
    return shown;
}

std::vector<ZoomOverview::Rects> zoomRectsAt(std::span<const ZoomOverview::Item> items, double gap, double u) {
    auto rects = zoomUnshiftedRects(items, u);
    const ZoomLaneSlots slots(items);
    const auto shiftsU = zoomLaneShifts(slots, zoomShownOf(rects), gap);
    const auto shifts0 = u == 0 ? shiftsU : zoomLaneShifts(slots, zoomShownOf(zoomUnshiftedRects(items, 0)), gap);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const std::size_t lane = slots.of[i];
        // At unfold 0 the two shifts cancel and windows sit at their real places; at 1 the whole
        // separation applies. With both shifts at 40, unfold 0.5 moves the lane by 20.
        const double dy = shiftsU[lane].value_or(0) - (1 - u) * shifts0[lane].value_or(0);
        rects[i].frame = rects[i].frame.offsetBy(0, dy);
        if (rects[i].shown) rects[i].shown = rects[i].shown->offsetBy(0, dy);
    }
    return rects;
}

Rect zoomUnionOfShown(const std::vector<ZoomOverview::Rects>& rects) {
    Rect b = Rect::null();
    for (const auto& r : rects) {
        if (r.shown) b = b.united(*r.shown);
    }
    return b;
}

}  // namespace

std::optional<ZoomOverview::Board> ZoomOverview::Board::init(std::vector<Item> items, double gap, const Rect& visible,
                                                             double margin) {
    if (!zoomFiniteRect(visible)) return std::nullopt;
    // Measured fully unfolded, since that is the state unfold gives at the fit scale.
    const Rect b = zoomUnionOfShown(zoomRectsAt(items, gap, 1));
    if (b.isNull() || !(b.width() > 0) || !(b.height() > 0)) return std::nullopt;
    const double sx = (visible.width() - 2 * margin) / b.width();
    const double sy = (visible.height() - 2 * margin) / b.height();
    const double fit = sx < 1 ? std::min(sx, sy) : (sy < 1 ? sy : 1.0);
    // Margins that use up the frame make the fit zero or negative, and no board is built.
    if (!(fit > 0) || !std::isfinite(fit)) return std::nullopt;
    return Board(std::move(items), gap, fit);
}

// The tolerance also keeps unfold from dividing by a zero or nearly zero 1 - fitScale_.
bool ZoomOverview::Board::fits() const { return fitScale_ >= 0.999999999; }

double ZoomOverview::Board::unfold(double scale) const {
    if (fits()) return 1;
    // Linear in the scale: with a fit of 0.5, scale 0.75 gives 0.25 / 0.5 = 0.5.
    const double t = (1 - scale) / (1 - fitScale_);
    // Negated so that NaN lands here too, as does a scale above 1.
    if (!(t >= 0)) return 0;
    if (!(t < 1)) return 1;
    return t;
}

double ZoomOverview::Board::clampScale(double scale) const {
    const double atLeastFit = fitScale_ <= scale ? scale : fitScale_;
    return std::min(atLeastFit, 1.0);
}

std::vector<ZoomOverview::Rects> ZoomOverview::Board::rects(double unfold) const {
    return zoomRectsAt(items_, gap_, unfold);
}

std::vector<ZoomOverview::ColumnAt> ZoomOverview::Board::columns(double unfold) const {
    const auto at = rects(unfold);
    std::vector<ColumnAt> out;
    std::unordered_set<StackID> seen;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (!item.column || !item.column->stack) continue;
        const auto& c = *item.column;
        // One entry per stack, taken from its first item.
        if (!seen.insert(*c.stack).second) continue;
        // Takes the item's own unfold movement off its frame, which leaves the vertical shift
        // zoomRectsAt gave the lane.
        const double laneShift = at[i].frame.minY() - item.board.minY() - unfold * c.offset;
        // The part of the offset not yet unfolded goes with it: an offset of 300 at unfold 0.5
        // leaves 150.
        out.push_back({*c.stack,
                       Rect{c.viewport.minX() + unfold * item.laneOffset, c.viewport.minY() + laneShift,
                            c.viewport.width(),
                            c.viewport.height() + unfold * std::max(c.content - c.viewport.height(), 0.0)},
                       (1 - unfold) * c.offset, c.content});
    }
    return out;
}

Rect ZoomOverview::Board::bounds(double unfold) const { return zoomUnionOfShown(rects(unfold)); }

// Works on the full board rectangles, clipping nothing, and writes the separation into the copies.
// The lane offset is cleared so that a later unfold moves nothing sideways.
std::vector<ZoomOverview::Item> ZoomOverview::separatingLanes(std::span<const Item> items, double gap) {
    const ZoomLaneSlots slots(items);
    std::vector<std::optional<Rect>> boards;
    boards.reserve(items.size());
    for (const auto& item : items) boards.push_back(item.board);
    const auto shifts = zoomLaneShifts(slots, boards, gap);
    std::vector<Item> out(items.begin(), items.end());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].board = out[i].board.offsetBy(0, shifts[slots.of[i]].value_or(0));
        out[i].laneOffset = 0;
    }
    return out;
}

// Inverse of draw for points: with scale 0.5 and origin 100, a screen point 100 from the frame's
// edge is board point 300.
Point ZoomOverview::Camera::boardPoint(Point screen, const Rect& visible) const {
    return {origin.x + (screen.x - visible.minX()) / scale, origin.y + (screen.y - visible.minY()) / scale};
}

Point ZoomOverview::Camera::draw(Point board, const Rect& visible) const {
    return {visible.minX() + scale * (board.x - origin.x), visible.minY() + scale * (board.y - origin.y)};
}

Rect ZoomOverview::Camera::draw(const Rect& board, const Rect& visible) const {
    if (board.isNull()) return Rect::null();
    return Rect{visible.minX() + scale * (board.minX() - origin.x), visible.minY() + scale * (board.minY() - origin.y),
                scale * board.width(), scale * board.height()};
}

ZoomOverview::Camera ZoomOverview::Camera::home(const Rect& rect) { return {1, {rect.minX(), rect.minY()}}; }

// Centres the unfolded bounds by placing the origin half a view, in board units, before their
// middle. The result is not clamped here.
ZoomOverview::Camera ZoomOverview::fitCamera(const Board& board, const Rect& visible) {
    const Rect b = board.bounds(1);
    const double s = board.fitScale();
    return {s, {b.midX() - (visible.midX() - visible.minX()) / s, b.midY() - (visible.midY() - visible.minY()) / s}};
}

ZoomOverview::Layout ZoomOverview::place(const Board& board, const Camera& camera, const Rect& visible) {
    Layout layout;
    layout.scale = camera.scale;
    // The scale alone fixes the unfold, so panning keeps the layout and changes just where it is
    // drawn.
    layout.unfold = board.unfold(camera.scale);
    const auto rects = board.rects(layout.unfold);
    const auto& items = board.items();
    layout.items.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Rect frame = camera.draw(rects[i].frame, visible);
        if (!rects[i].shown) {
            // A hidden item keeps its drawn frame but has a null visible rectangle.
            layout.hidden.emplace_back(items[i].id, items[i].lane, Rect::null(), frame);
            continue;
        }
        layout.board = layout.board.united(*rects[i].shown);
        layout.items.emplace_back(items[i].id, items[i].lane, camera.draw(*rects[i].shown, visible), frame);
    }
    return layout;
}

std::optional<ZoomOverview::Layout> ZoomOverview::layout(std::vector<Item> items, const Rect& visible, double margin) {
    // With a gap of 0 lanes may touch but are still pushed out of overlap.
    const auto board = Board::init(std::move(items), 0, visible, margin);
    if (!board) return std::nullopt;
    return place(*board, fitCamera(*board, visible), visible);
}

std::optional<Rect> ZoomOverview::Layout::rect(std::uint32_t id) const {
    for (const auto& p : items) {
        if (p.id == id) return p.drawn;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ZoomOverview::hit(Point screen, std::span<const Placed> placed) {
    // Later items win where rectangles overlap, so the order of the placed items matters.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->drawn.contains(screen)) return it->id;
    }
    return std::nullopt;
}

AffineTransform ZoomOverview::transform(Point nativeOrigin, Point drawnOrigin, double scale) {
    // Maps drawn back to native size: scale 0.5, native 100 and drawn 40 give a factor of 2 and a
    // translation of 120.
    return {1 / scale, 0, 0, 1 / scale, (nativeOrigin.x - drawnOrigin.x) / scale,
            (nativeOrigin.y - drawnOrigin.y) / scale};
}

Rect ZoomOverview::trafficLightRect(const Rect& drawn, double scale) {
    return {drawn.minX(), drawn.minY(), trafficLights.width * scale, trafficLights.height * scale};
}

Rect ZoomOverview::badgeRect(const Rect& drawn, Size size) {
    // The inset and the size do not follow the scale, unlike the traffic lights.
    return {drawn.minX() + 6, drawn.minY() + 6, size.width, size.height};
}

}  // namespace kestrune
