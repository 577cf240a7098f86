#pragma once

// The pixels of a panel's content: an ARGB image at the panel's backing
// scale. The views draw here; a panel's content host (PanelContentHost)
// hands what changed to the panel.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace kestrune {

/// Releases a Cairo surface a `std::unique_ptr` holds.
struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const;
};

class ViewSurface {
public:
    /// Whole pixels [x0, x1) × [y0, y1).
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };

    /// `size` in points; the image is `size` × `scale` pixels, rounded up.
    ViewSurface(Size size, double scale);
    ~ViewSurface();
    ViewSurface(const ViewSurface&) = delete;
    ViewSurface& operator=(const ViewSurface&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    /// For drawing: the pixels are this surface's own again first.
    cairo_surface_t* cairo() {
        ownPixels();
        return surface_;
    }

    /// Makes every pixel transparent.
    void clear();
    /// As a fresh surface of its size and scale: every pixel transparent,
    /// its own bytes, no frame kept for partial redraws.
    void renew();
    /// The pixels a rectangle of points touches, within the surface (rounded out).
    PixelRect pixelsOf(const Rect& points) const;
    /// Draws these pixels again, exactly as a whole draw makes them: `draw`
    /// gets an unclipped context in points (onto a frame kept for it, when
    /// the region is not all of it) and only the region is taken; every
    /// other pixel keeps what it holds.
    void redraw(const std::vector<PixelRect>& region, const std::function<void(cairo_t*)>& draw);
    /// Within a redraw's `draw`: the only pixels of `cr`'s target that are
    /// kept, so that what lies wholly outside them may be skipped (all of
    /// them, cleared, in a redraw of the whole surface); null outside a
    /// redraw: all, holding anything.
    static const std::vector<PixelRect>* keptOf(cairo_t* cr);
    /// Within a redraw's `draw`: the kept pixels made transparent, unless
    /// they are already. They may still hold the last frame when the last
    /// redraw's drawing covered them all first (`keptCovered`): the clear is
    /// then left to the drawing, which covers them again or calls this
    /// before it draws; one that does neither is drawn again onto cleared
    /// pixels.
    static void clearKept(cairo_t* cr);
    /// Within a redraw's `draw`, before anything else is drawn there: every
    /// kept pixel has just been written as it is (a backdrop copied in).
    static void keptCovered(cairo_t* cr);
    /// Premultiplied ARGB, row by row without padding.
    std::vector<std::uint32_t> pixels() const;
    /// The same bytes, shared without a copy: the surface draws next onto a
    /// copy of its own, so what was shared never changes.
    std::shared_ptr<const std::vector<std::uint8_t>> sharePixels();
    /// The pixels as an image (premultiplied RGBA bytes) whose size is the
    /// surface's in points: a picture handed to the platform to show.
    Image image() const;
    /// Finishes Cairo's drawing, so that rows read what was drawn.
    void flush() const;
    /// The pixels of row `y` (from 0, top-down), `pixelWidth()` of them; after flush().
    const std::uint32_t* row(int y) const;
    /// False when the file cannot be written.
    bool writePNG(const std::string& path) const;
    /// The pixels of a PNG file; none when it cannot be read.
    static std::optional<std::vector<std::uint32_t>> readPNG(const std::string& path, int& width, int& height);

private:
    /// Before a write: pixels still shared are copied into bytes of its own.
    void ownPixels();

    Size size_;
    double scale_;
    int width_ = 0;
    int height_ = 0;
    /// The pixels `surface_` draws onto, rows without padding.
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;
    cairo_surface_t* surface_ = nullptr;
    /// Where a redraw of a part draws whole; made at the first.
    cairo_surface_t* scratch_ = nullptr;
    /// The last redraw of a part covered its kept pixels before drawing.
    bool keptCovered_ = false;
};

}  // namespace kestrune
