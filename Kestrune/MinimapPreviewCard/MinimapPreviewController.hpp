#pragma once

// The desktop preview card shared by every minimap, as far as the minimap
// controller drives it so far: which display's minimap holds it, hiding it
// for a display, and the last show asked for. Its panel comes with the card
// and is never visible yet. Main thread.

#include "Kestrune/Minimap/MinimapDesktopPills.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class MinimapPreviewController {
public:
    /// A show asked for: the desktop's index, the pill's frame, the display and its pills.
    struct Shown {
        std::int64_t index = 0;
        Rect anchor;
        std::string displayUUID;
        std::shared_ptr<const MinimapDesktopPills> pills;
    };

    /// Told the display whose minimap the card stopped holding.
    std::function<void(const std::string&)> onHoverEnd;
    /// The display whose minimap the card belongs to.
    std::optional<std::string> owner;
    /// The card's anchor, while it has one.
    std::optional<Rect> anchor;
    std::optional<Shown> lastShow;
    std::optional<Shown> lastScheduled;
    int shows = 0;

    /// Where a card of `card` size goes beside a pill whose bottom-left
    /// corner is `pillCorner` (screen coordinates, y upwards): 6 points below
    /// the pill, above it when there is no room below, its left edge on the
    /// pill's and always 4 points inside `screen` (the right and the top
    /// edges win). Bars and rails alike.
    static Rect placement(const Rect& screen, Point pillCorner, double pillHeight, Size card) {
        const double x = std::min(std::max(pillCorner.x, screen.minX() + 4), screen.maxX() - card.width - 4);
        double y = pillCorner.y - card.height - 6;
        if (y < screen.minY() + 4) y = pillCorner.y + pillHeight + 6;
        y = std::min(std::max(y, screen.minY() + 4), screen.maxY() - card.height - 4);
        return Rect{x, y, card.width, card.height};
    }

    bool panelVisible() const { return false; }
    /// The pointer or an edit keeps the card up.
    bool isHolding() const { return false; }
    /// Draws the card again for its current desktop.
    void show() { ++shows; }
    void show(Shown shown) {
        ++shows;
        lastShow = std::move(shown);
    }
    void scheduleShow(Shown shown) { lastScheduled = std::move(shown); }
    /// The card of that display's minimap goes: its owner is forgotten and told.
    void hide(const std::string& displayUUID) {
        if (owner != displayUUID) return;
        owner.reset();
        anchor.reset();
        if (onHoverEnd) onHoverEnd(displayUUID);
    }
};

}  // namespace kestrune
