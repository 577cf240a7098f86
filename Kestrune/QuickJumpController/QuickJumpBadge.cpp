/*
 * Builds a badge's accessibility strings from its optional label; window 42 with label "A" gets
 * the identifier "quick-jump-badge-42-A".
 */
#include "Kestrune/QuickJumpController/QuickJumpBadge.hpp"

namespace kestrune {

std::optional<std::string> QuickJumpBadge::accessibilityLabel() const {
    if (!label) return std::nullopt;
    return "Quick Jump " + *label;
}

std::optional<std::string> QuickJumpBadge::accessibilityIdentifier() const {
    if (!label) return std::nullopt;
    return "quick-jump-badge-" + std::to_string(windowID) + "-" + *label;
}

}  // namespace kestrune
