#pragma once

// The label badge drawn over a window's tile by the minimap and switcher
// views. Kept as data until the views come: what it says and how it looks.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct QuickJumpBadge {
    std::optional<std::string> label;
    uint32_t windowID = 0;

    // How it is drawn: bold monospaced system text in white on a black
    // rounded rectangle, with the paddings around and inside it.
    static constexpr double fontSize = 8;
    static constexpr double horizontalPadding = 3;
    static constexpr double verticalPadding = 1;
    static constexpr double cornerRadius = 3;  // continuous corners, both axes
    static constexpr double backgroundOpacity = 0.8;
    static constexpr double outerPadding = 2;

    /// Drawn at all: only with a label.
    bool isVisible() const { return label.has_value(); }
    /// "Quick Jump " and the label; nothing without one.
    std::optional<std::string> accessibilityLabel() const;
    /// "quick-jump-badge-", the window id, "-", the label; nothing without one.
    std::optional<std::string> accessibilityIdentifier() const;

    friend bool operator==(const QuickJumpBadge&, const QuickJumpBadge&) = default;
};

}  // namespace kestrune
