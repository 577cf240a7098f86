#pragma once

// The outlines and links of window groups drawn over a strip's tiles, with the
// control that splits a group between two of its columns. For now it carries
// what it is given and draws nothing; its split control is not offered yet.

#include "KestruneRules/Groups/GroupLinkLayout.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

struct GroupChrome {
    std::vector<GroupLinkLayout::Tile> tiles;
    /// Window id to the name its split control speaks.
    std::map<WindowNumber, std::string> names;
    bool vertical = false;
    std::string identifierPrefix;
    std::function<void(const WindowGroups::Boundary&)> onSplit;
    /// False while another gesture runs over the tiles.
    bool controlsEnabled = true;
};

}  // namespace kestrune
