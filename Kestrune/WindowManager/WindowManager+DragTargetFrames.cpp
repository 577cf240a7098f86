#include "Kestrune/WindowManager/WindowManager.hpp"

// What the chord drag's tracking reads of the strip: where a tile is seen
// and the columns of a strip.

namespace kestrune {

// Where the window is seen: its host's presented frame.
std::optional<Rect> WindowManager::visibleTileFrame(WindowNumber window, const Canvas&, const DisplayInfo&) {
    const auto host = model.tileHosts.host(window);
    if (!host || !host->admitted || host->hidden || host->presented.isNull()) return std::nullopt;
    return host->presented;
}

std::vector<std::vector<WindowNumber>> WindowManager::stripColumnIDs(const Canvas& canvas, const LaneID& lane) {
    std::vector<std::vector<WindowNumber>> out;
    for (const auto& column : canvas.columns(lane)) {
        std::vector<WindowNumber> ids;
        for (const auto& id : column) ids.push_back(id);
        out.push_back(std::move(ids));
    }
    return out;
}

}  // namespace kestrune
