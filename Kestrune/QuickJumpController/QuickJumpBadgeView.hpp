#pragma once

// The Quick Jump label badge as a view node, for the minimap's chips and
// tiles and the switcher's cards.

#include "Kestrune/QuickJumpController/QuickJumpBadge.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <optional>

namespace kestrune {

/// The label in white bold monospaced text on a black rounded plate, with
/// its outer padding; nothing without a label. `maxWidth` cuts a long label.
std::optional<ViewNode> quickJumpBadgeView(const QuickJumpBadge& badge, std::optional<double> maxWidth = std::nullopt);
/// The plate alone, without the outer padding, for a host that places it
/// itself (a tile puts it at its top trailing corner). The badge has a label.
ViewNode quickJumpBadgePlate(const QuickJumpBadge& badge, std::optional<double> maxWidth);

}  // namespace kestrune
