#pragma once

// A scaled image as Cairo paints it, kept by where it was painted and drawn
// again from what was kept: smoothing an application's icon of 128 pixels
// down to a tile's 36 convolves some 500 source pixels for each pixel drawn,
// a switcher card's 96 icons most of its frame. What Cairo fetches of the
// image for each target pixel depends on the transform it hands pixman,
// made in the target's own pixels and rounded to fixed point about the
// middle of what the paint covers, so an image is kept only by its very
// place, transform and target, and only once it is painted there twice
// running (an image that moves, a card a drag resizes, is never painted at
// the same place again). It is fetched onto clear pixels of the target's
// size and grid, over which the paint lays just what it fetched, and that is
// laid over the target as Cairo lays the image: the same bytes wherever no
// clip takes anything from what the paint covers (the renderer's keptImageBox).

#include "Kestrune/Views/ViewSurface.hpp"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kestrune {

class KeptImages {
public:
    /// One store per thread: the renderer draws on whichever thread asks.
    static KeptImages& shared();

    /// What is painted: `pixels` (premultiplied ARGB, `width` × `height`)
    /// under the current transform, smoothed or not, all of it within `box`
    /// (device pixels, its filter's spread included), of which the clip
    /// holds `drawn` whole and nothing else.
    struct Paint {
        const std::shared_ptr<const std::vector<std::uint32_t>>& pixels;
        int width = 0;
        int height = 0;
        bool smoothed = true;
        ViewSurface::PixelRect box;
        ViewSurface::PixelRect drawn;
    };
    /// Paints the image from what was kept of it at this place; false when
    /// it is not taken so (painted here the first time, or a target or
    /// transform that does not allow it), nothing drawn.
    bool paint(cairo_t* cr, const Paint& paint);

private:
    struct Key {
        const void* pixels = nullptr;
        int width = 0, height = 0;
        bool smoothed = true;
        /// The inverse of the transform, as Cairo holds it.
        double xx = 0, yx = 0, xy = 0, yy = 0, x0 = 0, y0 = 0;
        double offsetX = 0, offsetY = 0;
        int targetWidth = 0, targetHeight = 0;
        ViewSurface::PixelRect box, drawn;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Kept {
        /// Whose pixels: a later image at the same address is another.
        std::weak_ptr<const std::vector<std::uint32_t>> image;
        /// What Cairo fetched over the box, row by row; none until painted there twice.
        std::vector<std::uint32_t> fetched;
        bool made = false;
    };
    bool fetch(const cairo_matrix_t& inverse, cairo_surface_t* target, const Paint& paint, Kept& kept);

    static constexpr std::size_t maxBytes = 16u << 20;
    static constexpr std::size_t maxKept = 4096;
    static constexpr double maxBoxPixels = 1 << 16;
    std::unordered_map<Key, Kept, KeyHash> kept_;
    std::size_t bytes_ = 0;
    /// Clear but for the box being fetched, the size of the last target.
    std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> scratch_;
};

}  // namespace kestrune
