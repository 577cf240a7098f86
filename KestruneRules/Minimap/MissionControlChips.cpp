#include "KestruneRules/Minimap/MissionControlChips.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

bool usableChipTile(const Rect& r) { return finiteRect(r) && r.size.width >= 0 && r.size.height >= 0; }

// A thumbnail read back from another process carries rounding (from macOS 27
// its centre is turned back into an origin, a few ulps off): it counts as
// inside the visible row unless it leaves it by a visible amount. An empty
// row holds nothing.
constexpr double chipRowSlack = 0.5;

bool insideVisibleRow(const Rect& row, const Rect& tile) {
    if (row.size.width <= 0 || row.size.height <= 0) return false;
    return tile.minX() >= row.minX() - chipRowSlack && tile.minY() >= row.minY() - chipRowSlack &&
           tile.maxX() <= row.maxX() + chipRowSlack && tile.maxY() <= row.maxY() + chipRowSlack;
}

}  // namespace

Rect MissionControlChips::tileFrame(const Rect& axFrame, bool positionIsCenter) {
    if (!positionIsCenter) return axFrame;
    return Rect{axFrame.origin.x - axFrame.size.width * 0.5, axFrame.origin.y - axFrame.size.height * 0.5,
                axFrame.size.width, axFrame.size.height};
}

Rect MissionControlChips::chipRect(const Rect& tile) {
    const double x0 = tile.origin.x;
    const double y0 = tile.origin.y;
    const double w0 = tile.size.width;
    const double h0 = tile.size.height;
    const double w = 0.86 * w0;
    double h = 0.18 * h0;
    if (h <= 22) h = 22;
    if (h > 34) h = 34;
    if (h0 < h) h = h0;
    const double x = x0 + (w0 - w) * 0.5;
    double y = y0 + 0.78 * h0 - h * 0.5;
    if (y + h > y0 + h0) y = y0 + h0 - h;
    if (y < y0) y = y0;
    return Rect{x, y, w, h};
}

std::vector<MissionControlChips::Chip> MissionControlChips::chips(const std::vector<Rect>& tileFrames,
                                                                  const std::vector<std::uint64_t>& spaceIDs,
                                                                  const std::optional<Rect>& visibleBounds, Name name) {
    const std::optional<Rect> bounds = visibleBounds && finiteRect(*visibleBounds) ? visibleBounds : std::nullopt;
    const std::size_t count = std::min(tileFrames.size(), spaceIDs.size());
    std::vector<Chip> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Rect& tile = tileFrames[i];
        if (!usableChipTile(tile)) continue;
        if (bounds && !insideVisibleRow(*bounds, tile)) continue;
        std::optional<std::string> label = name(spaceIDs[i]);
        if (!label || label->empty()) continue;
        result.push_back(Chip{std::move(*label), chipRect(tile)});
    }
    return result;
}

}  // namespace kestrune
