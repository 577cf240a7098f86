#pragma once

// Our images drawn with Cairo. Cairo's ARGB32 is premultiplied like our RGBA
// but lies in memory as B, G, R, A on a little-endian machine, so a surface
// over an image's bytes sees red and blue swapped. Scaling and filtering treat
// the colour channels alike, so drawing such a surface into another and
// reading that one's bytes back gives RGBA again: the source is never copied
// or converted, and a scaled draw reads only the source pixels it samples.

#include "Platform/Workspace/Image.hpp"

#include <cairo.h>

#include <optional>

namespace kestrune {

/// `image` drawn into `width` × `height` pixels (its size in points the
/// same) with the copy operator and `filter`, edges padded; none when the
/// image has no pixels or Cairo cannot make either surface.
std::optional<Image> cairoScaledImage(const Image& image, int width, int height, cairo_filter_t filter);

}  // namespace kestrune
