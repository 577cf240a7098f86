#pragma once

// The shared colours, opacities and animations of the program's views: every
// panel drawn over other applications has one dark, translucent look. Constants
// only, safe to read from any thread.

#include "Kestrune/Views/ViewNode.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace kestrune::UX {

inline constexpr ViewColor panelBase{0.118, 0.118, 0.138, 1};
inline constexpr ViewColor panelTint{0.11, 0.11, 0.13, 0.94};
inline constexpr ViewColor black42{0, 0, 0, 0.42};
inline constexpr ViewColor white{1, 1, 1, 1};
inline constexpr ViewColor white10{1, 1, 1, 0.10};
inline constexpr ViewColor white10Alt{1, 1, 1, 0.10};
inline constexpr ViewColor white14{1, 1, 1, 0.14};
inline constexpr ViewColor white16{1, 1, 1, 0.16};
inline constexpr ViewColor white24{1, 1, 1, 0.24};
inline constexpr ViewColor white82{1, 1, 1, 0.82};
inline constexpr ViewColor textPrimary{1, 1, 1, 0.96};
inline constexpr ViewColor textSecondary{1, 1, 1, 0.74};
inline constexpr ViewColor textTertiary{1, 1, 1, 0.52};
inline constexpr ViewColor amber{1, 0.62, 0.22, 1};
inline constexpr ViewColor amber75{1, 0.62, 0.22, 0.75};
inline constexpr ViewColor softRed{1, 0.42, 0.42, 1};
inline constexpr ViewColor silver{0.88, 0.88, 0.90, 1};
/// The outline and rim of grouped tiles: the same values as `silver`.
inline constexpr ViewColor groupGrey{0.88, 0.88, 0.90, 1};
/// The "primary" colour of a view on the panel's dark appearance.
inline constexpr ViewColor primary{1, 1, 1, 1};

/// The system accent colour at a fixed opacity. The user can change the accent
/// while the program runs, so it is resolved only when drawn.
struct AccentTint {
    double opacity = 1;
    ViewColor resolved(const AccentColor& accentColor) const { return withOpacity(accentColor.current(), opacity); }
    friend bool operator==(const AccentTint&, const AccentTint&) = default;
};

inline constexpr AccentTint accent{1};
inline constexpr AccentTint accent14{0.14};
inline constexpr AccentTint accent22{0.22};
inline constexpr AccentTint accent26{0.26};
inline constexpr AccentTint accent70{0.70};

/// A quick ease-out of 0.12 s.
inline constexpr ViewAnimation quickEaseOut{ViewAnimation::Curve::easeOut, 0.12};

struct InterpolatingSpring {
    double mass = 1;
    double stiffness = 0;
    double damping = 0;
    double initialVelocity = 0;
    friend bool operator==(const InterpolatingSpring&, const InterpolatingSpring&) = default;
};

inline constexpr InterpolatingSpring quickSpring{1, 310, 26, 0};
inline constexpr InterpolatingSpring spring{1, 312, 26, 0};

enum class TextLevel { primary, secondary, tertiary };

/// The platform's hierarchical label style of a level, which adapts to the
/// material behind it.
struct HierarchicalStyle {
    TextLevel level = TextLevel::primary;
    friend bool operator==(const HierarchicalStyle&, const HierarchicalStyle&) = default;
};

using TextStyle = std::variant<HierarchicalStyle, ViewColor>;

/// The foreground of text at `level` on macOS `osMajor`: the hierarchical label
/// style from macOS 26 on, the fixed whites before.
inline TextStyle textStyle(TextLevel level, int osMajor) {
    if (osMajor >= 26) return HierarchicalStyle{level};
    return level == TextLevel::primary ? textPrimary : level == TextLevel::secondary ? textSecondary : textTertiary;
}

/// The system label colour of an appearance (black in light, white in
/// dark) at `alpha`, which replaces its own.
inline constexpr ViewColor labelColor(bool dark, double alpha) {
    return dark ? ViewColor{1, 1, 1, alpha} : ViewColor{0, 0, 0, alpha};
}

/// One device pixel in points: 1 / the window's backing scale, 2 without a window.
inline double hairline(std::optional<double> backingScale) {
    const double scale = backingScale.value_or(2);
    return scale > 0 ? 1 / scale : 0.5;
}

/// The under-window material's placeholder: the frosting cannot be drawn
/// here, so a translucent fill (the panel tint in dark, light grey in light)
/// under its rounded mask.
inline constexpr ViewColor underWindowBackgroundFill(bool dark) {
    return dark ? panelTint : ViewColor{0.93, 0.93, 0.94, 0.8};
}
inline constexpr double underWindowBackgroundRadius = 20;

/// What a panel background draws, back to front.
struct PanelLayers {
    /// The blur under the fill; none for a solid fill.
    std::optional<ViewMaterial> material;
    ViewColor fill;
    /// The fill covers the whole area, safe-area insets included.
    bool coversSafeArea = true;
    friend bool operator==(const PanelLayers&, const PanelLayers&) = default;
};

/// The standard panel background, filling the area it is placed in.
struct PanelBackground {
    /// The system's reduce-transparency setting.
    bool reduceTransparency = false;
    /// Opaque `panelBase` under reduced transparency, else the thinnest
    /// material under `panelTint`.
    PanelLayers layers() const {
        if (reduceTransparency) return PanelLayers{std::nullopt, panelBase, true};
        return PanelLayers{ViewMaterial::ultraThin, panelTint, true};
    }
    friend bool operator==(const PanelBackground&, const PanelBackground&) = default;
};

/// The colour a text style draws with: the hierarchical levels as the fixed
/// whites on the panels' dark appearance.
inline ViewColor resolvedColor(const TextStyle& style) {
    if (const auto* colour = std::get_if<ViewColor>(&style)) return *colour;
    const TextLevel level = std::get<HierarchicalStyle>(style).level;
    return level == TextLevel::primary ? textPrimary : level == TextLevel::secondary ? textSecondary : textTertiary;
}

}  // namespace kestrune::UX

namespace kestrune {

/// The shared selected-card background of a rounded rectangle, bottom first:
/// the accent at 0.92, `UX.white10Alt`, and a 0.75-point inside stroke of
/// white at 0.16.
inline std::vector<ViewShape> selectionHighlight(double cornerRadius, ViewColor accent) {
    return {
        ViewShape{ShapeKind::roundedRect, cornerRadius, withOpacity(accent, 0.92), std::nullopt, 0, {}},
        ViewShape{ShapeKind::roundedRect, cornerRadius, UX::white10Alt, std::nullopt, 0, {}},
        ViewShape{ShapeKind::roundedRect, cornerRadius, std::nullopt, withOpacity(UX::white, 0.16), 0.75, {}},
    };
}

}  // namespace kestrune
