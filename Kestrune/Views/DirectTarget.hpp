#pragma once

// A target whose pixels a draw may read and write in place, beside Cairo.

#include <cairo.h>

#include <optional>

namespace kestrune {

/// An ARGB32 image at device scale 1 and a whole-pixel offset, drawn on
/// through a pure scale and translation: a point's pixel is the matrix's
/// image of it plus the offset.
struct DirectTarget {
    cairo_surface_t* surface = nullptr;
    double offsetX = 0;
    double offsetY = 0;
    cairo_matrix_t matrix{};
};
/// The current target as one; none when it is not.
std::optional<DirectTarget> directTarget(cairo_t* cr);

}  // namespace kestrune
