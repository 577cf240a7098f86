#pragma once

// A node's shadow: rings of its outline that fade outwards (the blur),
// laid on from their coverage, rasterised once for a shape, size, blur,
// opacity, scale and sub-pixel phase and then composited in the shadow's
// colour in one pass; rings of opacity a laid over one another on the
// coverage give the same pixels as the same rings laid over the target.
// A rounded rectangle's rings are straight between its corners, so the
// coverage of any size is assembled from that of a narrower one with the
// same corners and phases: its corner pieces as they are, a column and a
// row of it repeated along the edges. A card resized at every pointer move
// rasterises that small shape once, not its whole area at each size. Only
// the box of it the clip lets show is put together: a card's rims are laid
// on a corner and a sample row at a time, and a band of a render drawn side
// by side reads only its own rows, not the whole card's megabytes.

#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <cairo.h>

namespace kestrune {

/// What a shadow's rings are drawn from.
struct ShadowRings {
    ViewShape outline;
    /// The outline's frame moved by the shadow's offset.
    Rect moved;
    /// The blur: the outermost ring lies this much wider and taller.
    double radius = 0;

    /// Fills the rings in `colour` (each at a share of its alpha) in the current transform.
    void fill(cairo_t* cr, const ViewColor& colour) const;
};

class ShadowCoverages {
public:
    /// One store per thread: the renderer draws on whichever thread asks.
    static ShadowCoverages& shared();

    /// Lays the rings on in `colour` from kept coverage; false when the
    /// transform, the operator or the size does not allow it, nothing drawn.
    /// `assemble` false rasterises a rounded rectangle's coverage whole at
    /// every size, as before the pieces (what tests compare them with).
    bool draw(cairo_t* cr, const ShadowRings& rings, const ViewColor& colour, bool assemble = true);

    /// Where `draw` would lay the rings on, in device pixels of the current
    /// transform: `reach`, all it can touch, and `middle`, the box it fills
    /// plainly at `alpha` (the colour's, times the rings' coverage there).
    struct Middle {
        ViewSurface::PixelRect reach;
        ViewSurface::PixelRect middle;
        double alpha = 0;
    };
    /// None when `draw` would not fill a middle plainly.
    std::optional<Middle> middle(cairo_t* cr, const ShadowRings& rings, const ViewColor& colour);

private:
    static constexpr std::size_t maxBytes = 48u << 20;
    static constexpr double maxPixels = 8 << 20;
    using Key = std::array<double, 15>;

    /// The coverage `draw` lays on and the boxes it lays it on in.
    struct Laid {
        /// The rings' coverage, or a narrower shape's that the whole is put together from.
        cairo_surface_t* coverage = nullptr;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool inner = false;
        double ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
        /// The middle's coverage.
        double whole = 0;
        /// What `coverage` lacks: `kx` columns after column `left` and `ky`
        /// rows after row `top`, each a copy of that one; none when it is whole.
        int left = 0, kx = 0, top = 0, ky = 0;
        /// The whole coverage's key.
        Key key{};
    };
    std::optional<Laid> prepare(cairo_t* cr, const ShadowRings& rings, const ViewColor& colour, bool assemble);

    struct Kept {
        Key key{};
        std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> coverage;
        std::size_t bytes = 0;
    };
    cairo_surface_t* find(const Key& key);
    cairo_surface_t* keep(const Key& key, cairo_surface_t* coverage);
    /// The whole coverage's pixels `region` (relative to its box) made from
    /// the narrower one's; the middle those runs cross is left unwritten (it
    /// is filled plainly).
    cairo_surface_t* assembleCoverage(const Laid& laid, const ViewSurface::PixelRect& region);

    std::vector<Kept> kept_;
    std::size_t bytes_ = 0;
    /// Boxes of whole coverages put together last, the latest at the back:
    /// a card's rims at one size are laid on again from them at the next frame.
    struct Assembled {
        Key key{};
        ViewSurface::PixelRect region;
        std::vector<unsigned char> bytes;
        std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> surface;
    };
    static constexpr std::size_t keptAssembled = 8;
    std::vector<Assembled> assembled_;
};

}  // namespace kestrune
