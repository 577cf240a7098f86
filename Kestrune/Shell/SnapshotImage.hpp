#pragma once

// The two measures of captured images that the scrolling pictures and the
// previews share: scaling a capture down to a width, and telling a capture
// with content from a blank one. No state; any thread.

#include "Platform/Workspace/Image.hpp"

#include <optional>

namespace kestrune {

/// The image redrawn `width` pixels wide with high-quality filtering, its
/// height in proportion (rounded half away from zero, at least 1). None for
/// a width below 1, an image without pixels (or of width 0), or a size
/// Cairo cannot draw.
std::optional<Image> downscaledImage(const Image& image, int width);

/// The share (0 to 1) of a 48 × 48 bilinear sample of the image whose pixels
/// differ from the sample's mean (each channel's, truncated) by more than 12
/// in some channel, alpha included; 1 when the image cannot be drawn. The
/// sample reads a bounded number of source pixels, whatever the capture's size.
double snapshotContentFraction(const Image& image);

}  // namespace kestrune
