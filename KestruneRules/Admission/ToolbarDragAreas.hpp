#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// Finds the parts of a window's toolbar that hold no control (its drag
/// areas) from the accessibility tree's roles and frames.
struct ToolbarDragAreas {
    /// The attribute names a plain layout wrapper may carry.
    static std::span<const std::string_view> wrapperAttributes();

    /// A group or split group that covers the toolbar entirely.
    static bool isBackdrop(std::string_view role, const Rect& frame, const Rect& toolbar);

    /// A group with children, no accessibility actions and only plain attributes.
    static bool isLayoutWrapper(std::optional<std::string_view> role,
                                std::optional<std::span<const std::string>> actions,
                                std::optional<std::span<const std::string>> attributes,
                                std::optional<std::span<const Rect>> children);

    /// The full-height slices of `area` left of, between and right of the
    /// excluded rectangles that overlap it, left to right.
    static std::vector<Rect> background(const Rect& area, std::span<const Rect> excluding);

    /// The uncovered space inside a wrapper: between and beside its children,
    /// plus the full-width bands above and below them, never under an
    /// obstacle's column.
    static std::vector<Rect> wrapperPadding(const Rect& wrapper, std::span<const Rect> children,
                                            const Rect& toolbar, std::span<const Rect> excluding);
};

}  // namespace kestrune
