#pragma once

// What the program draws over a strip's row of window tiles where windows
// are locked into groups: a thin outline around each group's run of tiles
// and, when the host view allows, a link button on every boundary between
// two neighbouring members that splits the group there. The geometry is the
// group link rule's (GroupLinkLayout); this builds its nodes for the host
// view (the minimap's lanes, the switcher's desktop blocks) to embed over
// its tiles. A value with no state of its own; main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Groups/GroupLinkLayout.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

struct GroupChrome {
    /// The colour-scheme contrast of the host's environment.
    enum class Contrast { standard, increased };

    static constexpr double lineWidth = 1.5;
    static constexpr double increasedLineWidth = 2;
    static constexpr double maxSymbolSize = 11;
    static constexpr double rimWidth = 1;

    /// The strip's tiles in strip order, frames in the chrome's own coordinates.
    std::vector<GroupLinkLayout::Tile> tiles;
    /// The names spoken for windows.
    std::map<std::uint32_t, std::string> names;
    bool vertical = false;
    /// "minimap" or "switcher": the start of the identifiers.
    std::string identifierPrefix;
    /// False while another gesture runs over the tiles.
    bool controlsEnabled = true;
    /// The host view's split action.
    std::function<void(const WindowGroups::Boundary&)> onSplit;
    Contrast contrast = Contrast::standard;
    /// The environment's reduce-transparency setting, for the links' panel background.
    bool reduceTransparency = false;

    /// A layer over the whole area offered, top-leading: the outlines, then the links.
    ViewNode body() const;
    /// The names of the tiles whose member shares the window's member's
    /// column, in tile order, joined with ", "; without such a member, the
    /// window's name, else its number.
    std::string windowLabel(std::uint32_t window) const;
    /// min(width, height, 11).
    static double symbolSize(Size link);

private:
    ViewNode outline(std::size_t index, const GroupLinkLayout::Outline& outline) const;
    ViewNode link(const GroupLinkLayout::Link& link) const;
};

}  // namespace kestrune
