#pragma once

// A band at a faded edge of a node drawn straight onto its target, mixed
// back towards what the band held before: each pixel becomes what it held
// times k plus what the node made of it times 1 − k, k the alpha of the
// fade's complement there. Cairo blends that through the gradient in two
// passes (its coverage rendered, the band cut out of the target, the old
// pixels added back in), each fetching the gradient pixel by pixel; the
// fade changes only along its axis, so its alpha is read once per row (or
// column) and the band mixed in one pass with Cairo's own arithmetic.

#include "Kestrune/Views/DirectTarget.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <cairo.h>

namespace kestrune {

/// Mixes `band` (device pixels of `target`, `under` its pixels as they were,
/// from its corner) back by `keep`, the fade's complement: a linear gradient
/// in device space along x when `horizontal`, else along y. The same bytes
/// as Cairo's SOURCE through `keep`, which is taken instead where the clip
/// is not boxes holding the band, or when `viaCairo` (what tests compare).
void mixFadeBand(cairo_t* cr, const DirectTarget& target, const ViewSurface::PixelRect& band, cairo_surface_t* under,
                 cairo_pattern_t* keep, bool horizontal, bool viaCairo = false);

}  // namespace kestrune
