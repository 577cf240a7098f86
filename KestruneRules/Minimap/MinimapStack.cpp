/*
 * Turns a stack's numbers into runs along its tile. Segments share the width by weight; those that
 * come out too narrow are fixed at the minimum and the rest is shared again until none falls
 * short. The scroll bar is scaled from content to tile, then held to its shortest length and to
 * the tile's edges.
 */
#include "KestruneRules/Minimap/MinimapStack.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

bool isPositive(double value) { return value > 0 && std::isfinite(value); }

}  // namespace

std::vector<MinimapStack::Segment> MinimapStack::segments(std::span<const double> shares, double width,
                                                          double minWidth) {
    std::vector<Segment> result;
    const std::size_t n = shares.size();
    if (n == 0 || !isPositive(width)) return result;
    // Zero means that no positive share has been seen; if it stays so, the weights below are all
    // 1.
    double smallest = 0;
    double largest = 0;
    for (double share : shares) {
        if (!isPositive(share)) continue;
        smallest = smallest == 0 ? share : std::min(smallest, share);
        largest = std::max(largest, share);
    }
    // Divided by the largest so that their sum cannot overflow.
    std::vector<double> normal(n);
    // Shares 2, 0 and 4 become 0.5, 0.5 and 1.
    for (std::size_t i = 0; i < n; ++i)
        normal[i] = smallest == 0 ? 1 : (isPositive(shares[i]) ? shares[i] : smallest) / largest;

    std::vector<double> widths(n, width / static_cast<double>(n));
    if (!(width < minWidth * static_cast<double>(n))) {
        std::vector<bool> pinned(n, false);
        std::size_t pinnedCount = 0;
        // Each pass fixes at least one more segment or ends the loop. With width 100, minimum 20
        // and shares 1, 1, 8, the first pass gives 10, 10, 80; the second gives 20, 20, 60.
        for (;;) {
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (!pinned[i]) sum += normal[i];
            const double free = pinnedCount == 0 ? width : width - minWidth * static_cast<double>(pinnedCount);
            for (std::size_t i = 0; i < n; ++i) widths[i] = pinned[i] ? minWidth : free * normal[i] / sum;
            bool joined = false;
            for (std::size_t i = 0; i < n; ++i) {
                // The unpinned segments average at least the minimum, as the width holds n of
                // them. The slack keeps small rounding errors from pinning the last one, which
                // would leave a sum of 0 to divide by.
                if (pinned[i] || !(widths[i] < minWidth - 0.0001)) continue;
                pinned[i] = true;
                ++pinnedCount;
                joined = true;
            }
            if (!joined) break;
        }
    }
    result.reserve(n);
    double x = 0;
    for (double w : widths) {
        result.push_back({x, w});
        x += w;
    }
    return result;
}

MinimapStack::Segment MinimapStack::viewportBar(double offset, double content, double viewport, double tileWidth) {
    if (!isPositive(content) || !isPositive(tileWidth))
        return {0, tileWidth >= 0 && std::isfinite(tileWidth) ? tileWidth : 0};
    double length = viewport * tileWidth / content;
    // Written so that a length of no number takes the minimum.
    length = length >= viewportBarMin ? length : viewportBarMin;
    // Applied after the minimum, so a tile narrower than 8 gets a bar of its own width.
    length = std::min(length, tileWidth);
    double x = offset * tileWidth / content;
    x = x >= 0 ? x : 0;
    x = std::min(x, tileWidth - length);
    return {x, length};
}

bool MinimapStack::roundsLeading(std::int64_t index, std::int64_t count) { return count > 0 && index == 0; }

// Without the count test, index -1 of an empty stack would pass.
bool MinimapStack::roundsTrailing(std::int64_t index, std::int64_t count) { return count > 0 && index == count - 1; }

}  // namespace kestrune
