#pragma once

// What the World keeps of the programs' status items and of the one menu
// open under one of them. Items sit at the right end of the primary
// display's menu bar, the first created rightmost, 8 pt apart and 8 pt from
// the edge, as tall as the menu bar (choices); an item is as wide as its
// length, or, at variable length, as its content last handed.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/PanelContent.hpp"
#include "Platform/Panels/PopUpMenu.hpp"
#include "Platform/Panels/StatusItems.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune::sim {

struct StatusItemState {
    Pid owner = 0;
    StatusItemId id = 0;
    /// Points; none: variable.
    std::optional<double> length;
    /// The last content it accepted, its pixels kept by the World beside.
    std::optional<PanelContentInfo> content;
    std::optional<std::string> toolTip;
    StatusItemAccessibility accessibility;
    /// Its owner takes its pointer events.
    bool takesEvents = false;
    friend bool operator==(const StatusItemState&, const StatusItemState&) = default;
};

/// The menu open under a status item.
struct OpenMenuState {
    OpenMenuId id = 0;
    Pid owner = 0;
    StatusItemId item = 0;
    MenuDescription menu;
};

/// The space a menu takes: 5 pt above and below its rows, rows of 22 pt,
/// separators of 12, hosted rows as tall as they ask (choices).
struct MenuMetrics {
    static constexpr double padding = 5;
    static constexpr double rowHeight = 22;
    static constexpr double separatorHeight = 12;
    static constexpr double minWidth = 180;
    static constexpr double maxWidth = 480;
};

}  // namespace kestrune::sim
