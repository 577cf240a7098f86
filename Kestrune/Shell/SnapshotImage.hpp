#pragma once

// The two measures of captured images that the scrolling pictures and the
// previews share: scaling a capture down to a width, and telling a capture
// with content from a blank one. Pure; any thread.

#include "Platform/Workspace/Image.hpp"

#include <optional>

namespace kestrune {

/// The image redrawn `width` pixels wide (at least 1), its height in
/// proportion (rounded, at least 1), each pixel the average of the source
/// pixels it covers. None when the image cannot be drawn.
std::optional<Image> downscaledImage(const Image& image, int width);

/// The share (0 to 1) of a 48 × 48 rendering of the image whose pixels differ
/// from the rendering's mean colour by more than 12 in some channel, alpha
/// included; 1 when the image cannot be drawn.
double snapshotContentFraction(const Image& image);

}  // namespace kestrune
