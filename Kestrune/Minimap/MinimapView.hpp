#pragma once

// The minimap panel's views, built as view trees from the panel's model and
// the view's own state. So far: the desktop pills of the header.

#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace kestrune {

struct MinimapView {
    /// Where a dragged window would go.
    struct DragZone {
        struct Send { std::int64_t index = 0; friend bool operator==(const Send&, const Send&) = default; };
        struct Desktop { std::int64_t index = 0; friend bool operator==(const Desktop&, const Desktop&) = default; };
        struct DisplayDesktop { SpaceId spaceID = 0; friend bool operator==(const DisplayDesktop&, const DisplayDesktop&) = default; };
        struct Reorder { friend bool operator==(const Reorder&, const Reorder&) = default; };
        struct Float { friend bool operator==(const Float&, const Float&) = default; };
        struct Minimize { friend bool operator==(const Minimize&, const Minimize&) = default; };
        struct Scratchpad { friend bool operator==(const Scratchpad&, const Scratchpad&) = default; };
        using Value = std::variant<Send, Desktop, DisplayDesktop, Reorder, Float, Minimize, Scratchpad>;
    };
    /// The preference key under which desktop pills publish their bounds.
    static constexpr const char* desktopPillBounds = "DesktopPillBounds";

    MinimapModel& model;
    AccentColor accent;
    /// The `index` of the desktop pill under the pointer.
    std::optional<std::int64_t> hoveredDesktopID;
    /// Where a dragged tile would go.
    std::optional<DragZone::Value> boxZone;
    bool reduceMotion = false;

    ViewNode desktopPill(const MinimapDesktop& desktop, bool expanded, bool showsName);
    ViewNode fullscreenPill(const NativeFullscreenDestination& destination, bool expanded);
    ViewNode newDesktopPill(bool expanded);
    /// The pills of a horizontal strip's header.
    ViewNode pillRow();
    /// The pills of a vertical strip's header, fewer than 9.
    ViewNode pillColumn();
    /// The pills of a vertical strip's header, 9 or more.
    ViewNode pillGrid();
    /// The pills of a collapsed vertical header: the current desktop's or full-screen space's; none without.
    std::optional<ViewNode> collapsedPill();
    /// The arrangement the header shows for the model's axis, collapsed flag and pill count.
    ViewNode pills();

    /// The id of a desktop pill's node.
    static std::string desktopPillID(std::int64_t index);
};

}  // namespace kestrune
