#pragma once

// Windows and lanes for the strip board's tests, and where a node lies on
// the board (from the board's top-left corner).

#include "tests/Kestrune/MinimapView/MinimapViewFixture.hpp"

#include <string>
#include <vector>

namespace kestrune {

inline MinimapItem boardItem(WindowNumber id, double canvasX, double width, std::string title = "") {
    MinimapItem item;
    item.id = id;
    item.canvasX = canvasX;
    item.width = width;
    item.title = title.empty() ? "Window " + std::to_string(id) : std::move(title);
    item.appName = "App";
    return item;
}

inline MinimapLane boardLane(std::string id, std::vector<MinimapItem> items, double rowHeight = 50, bool active = false) {
    MinimapLane lane;
    lane.id = std::move(id);
    lane.items = std::move(items);
    lane.rowHeight = rowHeight;
    lane.isActive = active;
    lane.name = "Strip " + lane.id;
    return lane;
}

/// The frame of node `id` on the board.
inline Rect onBoard(const MinimapViewScene& s, const std::string& id) {
    const Rect board = s.node(MinimapView::boardID).frame;
    return s.node(id).frame.offsetBy(-board.origin.x, -board.origin.y);
}

inline Rect tileOnBoard(const MinimapViewScene& s, WindowNumber id) { return onBoard(s, MinimapView::tileID(id)); }

}  // namespace kestrune
