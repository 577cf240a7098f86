#pragma once

// A window's corner radius from the notch its rounded corner leaves in a
// square patch of its top-left corner: a least-squares circle fit on a 0.1
// pixel grid, checked against every notched row.

#include <optional>
#include <span>

namespace kestrune {

struct WindowCornerRadius {
    /// `boundary` holds, per pixel row from the top, the column of the row's
    /// first pixel at least half opaque (−1: none). The radius in points, 0
    /// for a square corner, or none when the patch is no rounded corner.
    static std::optional<double> fit(std::span<const int> boundary, double pixelsPerPoint);
};

}  // namespace kestrune
