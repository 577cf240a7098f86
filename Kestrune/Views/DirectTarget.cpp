/*
 * Tests whether a Cairo context's current target allows direct pixel access, and collects the
 * surface, offset and matrix needed for it.
 */
#include "Kestrune/Views/DirectTarget.hpp"

#include <cmath>

namespace kestrune {

std::optional<DirectTarget> directTarget(cairo_t* cr) {
    DirectTarget direct;
    // Inside a pushed group this is the group's own surface. The reference is borrowed, so it must
    // not be destroyed.
    direct.surface = cairo_get_group_target(cr);
    if (cairo_surface_get_type(direct.surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(direct.surface) != CAIRO_FORMAT_ARGB32)
        return std::nullopt;
    double sx = 0, sy = 0;
    cairo_surface_get_device_scale(direct.surface, &sx, &sy);
    cairo_surface_get_device_offset(direct.surface, &direct.offsetX, &direct.offsetY);
    if (sx != 1 || sy != 1 || direct.offsetX != std::floor(direct.offsetX) ||
        direct.offsetY != std::floor(direct.offsetY))
        return std::nullopt;
    cairo_get_matrix(cr, &direct.matrix);
    const cairo_matrix_t& m = direct.matrix;
    // Written as negations so that NaN fails too.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return std::nullopt;
    return direct;
}

}  // namespace kestrune
