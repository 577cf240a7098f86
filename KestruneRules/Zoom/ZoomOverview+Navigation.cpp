#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

namespace kestrune {

namespace {

struct ZoomNeighborCandidate {
    const ZoomOverview::Placed* item = nullptr;
    /// Empty space between source and candidate on the cross axis.
    double gap = 0;
    /// Shared length on the cross axis.
    double overlap = 0;
    /// How far beyond the source's centre, along the direction.
    double distance = 0;
    /// Distance between the cross-axis centres.
    double offset = 0;
};

enum class ZoomNeighborKey { gapDistanceOffset, gapOverlapDistanceOffset };

bool zoomNeighborPrefers(const ZoomNeighborCandidate& a, const ZoomNeighborCandidate& b, ZoomNeighborKey key) {
    if (key == ZoomNeighborKey::gapDistanceOffset) {
        return std::tie(a.gap, a.distance, a.offset) < std::tie(b.gap, b.distance, b.offset);
    }
    const double oa = -a.overlap, ob = -b.overlap;
    return std::tie(a.gap, oa, a.distance, a.offset) < std::tie(b.gap, ob, b.distance, b.offset);
}

/// The best candidate that passes the filter; the earlier of equal keys.
template <typename Filter>
const ZoomNeighborCandidate* zoomNeighborBest(const std::vector<ZoomNeighborCandidate>& candidates,
                                              ZoomNeighborKey key, Filter&& filter) {
    const ZoomNeighborCandidate* best = nullptr;
    for (const auto& c : candidates) {
        if (!filter(c)) continue;
        if (!best || zoomNeighborPrefers(c, *best, key)) best = &c;
    }
    return best;
}

std::optional<std::uint32_t> zoomNeighborID(const ZoomNeighborCandidate* c) {
    if (!c) return std::nullopt;
    return c->item->id;
}

}  // namespace

std::vector<ZoomOverview::JumpLabel> ZoomOverview::jumpLabels(std::span<const std::uint32_t> windows) {
    std::vector<JumpLabel> out;
    const std::size_t n = std::min(windows.size(), jumpKeys.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back({windows[i], std::string(jumpKeys[i])});
    return out;
}

std::optional<std::uint32_t> ZoomOverview::neighbor(std::uint32_t of, Direction direction, std::span<const Placed> in) {
    const auto source = std::find_if(in.begin(), in.end(), [&](const Placed& p) { return p.id == of; });
    if (source == in.end()) return std::nullopt;
    const bool horizontal = direction == Direction::left || direction == Direction::right;
    const double sign = direction == Direction::left || direction == Direction::up ? -1 : 1;
    const Rect& s = source->drawn;
    const double sCentre = horizontal ? s.midX() : s.midY();
    const double sExtent = horizontal ? s.width() : s.height();
    const double sMin = horizontal ? s.minY() : s.minX();
    const double sMax = horizontal ? s.maxY() : s.maxX();
    const double sCross = horizontal ? s.midY() : s.midX();

    std::vector<ZoomNeighborCandidate> candidates;
    for (const auto& p : in) {
        if (p.id == source->id) continue;
        const Rect& r = p.drawn;
        const double along = sign * ((horizontal ? r.midX() : r.midY()) - sCentre);
        if (!(along > sExtent * 0.5 - alongSlack)) continue;
        const double cMin = horizontal ? r.minY() : r.minX();
        const double cMax = horizontal ? r.maxY() : r.maxX();
        candidates.push_back({&p, std::max({cMin - sMax, sMin - cMax, 0.0}),
                              std::max(std::min(sMax, cMax) - std::max(sMin, cMin), 0.0), along,
                              std::fabs((horizontal ? r.midY() : r.midX()) - sCross)});
    }
    const auto inSourceLane = [&](const ZoomNeighborCandidate& c) { return c.item->lane == source->lane; };

    if (horizontal) {
        if (const auto* best = zoomNeighborBest(candidates, ZoomNeighborKey::gapDistanceOffset, inSourceLane)) {
            return best->item->id;
        }
        const auto any = [](const ZoomNeighborCandidate&) { return true; };
        return zoomNeighborID(zoomNeighborBest(candidates, ZoomNeighborKey::gapDistanceOffset, any));
    }

    const auto overlapping = [&](const ZoomNeighborCandidate& c) { return inSourceLane(c) && c.overlap > 0.5; };
    if (const auto* best = zoomNeighborBest(candidates, ZoomNeighborKey::gapDistanceOffset, overlapping)) {
        return best->item->id;
    }
    // Hop to the nearest lane in the direction, by the lanes' tops; of two lanes
    // with equal tops the one whose identifier sorts first.
    struct LaneTop {
        double top = 0;
        bool hasCandidate = false;
    };
    // Keyed by the identifier's text, so equal tops go to the one that sorts first.
    std::map<std::string_view, LaneTop> lanes;
    for (const auto& p : in) {
        const auto [it, added] = lanes.try_emplace(p.lane.raw, LaneTop{p.drawn.minY()});
        if (!added) it->second.top = std::min(it->second.top, p.drawn.minY());
    }
    for (const auto& c : candidates) lanes[c.item->lane.raw].hasCandidate = true;
    const double sourceTop = lanes.at(source->lane.raw).top;
    std::optional<std::string_view> nearest;
    double nearestDistance = 0;
    for (const auto& [lane, entry] : lanes) {
        if (!entry.hasCandidate || lane == source->lane.raw) continue;
        const double d = sign * (entry.top - sourceTop);
        if (!(d > 0)) continue;
        if (!nearest || d < nearestDistance) {
            nearest = lane;
            nearestDistance = d;
        }
    }
    if (nearest) {
        return zoomNeighborID(zoomNeighborBest(candidates, ZoomNeighborKey::gapOverlapDistanceOffset,
                                       [&](const ZoomNeighborCandidate& c) { return c.item->lane.raw == *nearest; }));
    }
    return zoomNeighborID(zoomNeighborBest(candidates, ZoomNeighborKey::gapDistanceOffset, inSourceLane));
}

}  // namespace kestrune
