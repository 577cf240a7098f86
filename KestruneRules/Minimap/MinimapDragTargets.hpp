#pragma once

// The drop targets a minimap panel offers while a window tile is dragged out
// of it: which other displays' desktop groups are offered, which pills of the
// scrolled pill row are visible, and which candidate lies under the pointer.
// The candidates are keyed by any ordered key (a pill's identity).

#include "KestruneRules/Geometry/Geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapDragTargets {
    struct Desktop {
        std::uint64_t spaceID = 0;
        /// The number shown to the user.
        std::int64_t number = 0;
        std::int64_t windowCount = 0;
        bool isCurrentOnItsDisplay = false;
        friend bool operator==(const Desktop&, const Desktop&) = default;
    };
    /// The desktops of one other display.
    struct Group {
        std::string displayUUID;
        /// The display's position.
        std::int64_t index = 0;
        std::string name;
        std::vector<Desktop> desktops;
        friend bool operator==(const Group&, const Group&) = default;
    };

    /// With two displays or more: the other displays' groups that hold
    /// desktops, in order. A single display offers none.
    static std::vector<Group> offeredGroups(std::span<const Group> groups, const std::string& draggingDisplayUUID);

    /// The pills cut to the viewport horizontally, each keeping its own y and
    /// height; a pill with nothing left inside is dropped. Nothing while the
    /// point is outside the viewport grown by `inset` above and below.
    template <class Key>
    static std::map<Key, Rect> visiblePills(const std::map<Key, Rect>& pills, const Rect& viewport, Point point,
                                            double inset) {
        std::map<Key, Rect> visible;
        if (!viewport.insetBy(0, -inset).contains(point)) return visible;
        for (const auto& [key, pill] : pills) {
            const double left = std::max(pill.minX(), viewport.minX());
            const double right = std::min(pill.maxX(), viewport.maxX());
            if (left < right) visible.emplace_hint(visible.end(), key, Rect{left, pill.minY(), right - left, pill.height()});
        }
        return visible;
    }

    /// The candidate whose rectangle, grown by `inset`, holds the point and
    /// whose centre is nearest to it; on a tie the smaller minimum x, then
    /// the smaller minimum y, then the smaller key.
    template <class Key>
    static std::optional<Key> hit(Point point, const std::map<Key, Rect>& candidates, double inset) {
        return nearest(point, candidates, inset, [](const Rect&) { return true; });
    }

    /// The candidates over the lane area (`stripFrame`) are hit only on
    /// themselves; failing those, the ones clear of it with the inset.
    template <class Key>
    static std::optional<Key> hit(Point point, const std::map<Key, Rect>& candidates, double inset,
                                  const Rect& stripFrame) {
        if (auto over = nearest(point, candidates, 0, [&](const Rect& r) { return r.intersects(stripFrame); }))
            return over;
        return nearest(point, candidates, inset, [&](const Rect& r) { return !r.intersects(stripFrame); });
    }

private:
    template <class Key, class Admits>
    static std::optional<Key> nearest(Point point, const std::map<Key, Rect>& candidates, double inset,
                                      const Admits& admits) {
        const Key* best = nullptr;
        double bestDistance = 0;
        Rect bestRect;
        for (const auto& [key, rect] : candidates) {
            if (!admits(rect) || !rect.insetBy(-inset, -inset).contains(point)) continue;
            const double dx = rect.midX() - point.x;
            const double dy = rect.midY() - point.y;
            const double distance = dx * dx + dy * dy;
            const bool better = !best || distance < bestDistance ||
                                (distance == bestDistance && (rect.minX() < bestRect.minX() ||
                                                              (rect.minX() == bestRect.minX() && rect.minY() < bestRect.minY())));
            if (!better) continue;
            best = &key;
            bestDistance = distance;
            bestRect = rect;
        }
        if (!best) return std::nullopt;
        return *best;
    }
};

}  // namespace kestrune
