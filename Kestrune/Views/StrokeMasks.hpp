#pragma once

// A rounded outline's stroke, rasterised once per geometry and transform
// and then composited from its coverage: a card shown again with the same
// tiles strokes none of them again. The stroker and the antialiased scan of
// every row an outline spans cost several times the composite of its thin
// ring. Only what the same coverage gives byte for byte is taken this way:
// a translucent colour over the current target (an opaque one is blended
// with other rounding), a pure scale on an image surface, and a clip of
// whole pixels holding the whole stroke within the surface (a clip across
// it changes the scan). A node's own curved clip that is not yet applied is
// rasterised into the coverage with the stroke, so a tile's border under
// its rounded clip is taken too. The coverage is rasterised on a surface of
// the target's size and device offset, so every point reaches the same
// fixed-point place as on the target: a smaller one offset by whole pixels
// rounded a rare point a step apart. Small fills (a tile's under its clip,
// an icon's placeholder) are kept the same way: their scan and the clip met
// with it cost more than the composite of their few pixels. Between its
// corners a rounded rectangle's stroke (and its rounded clip) is straight, so
// a wide one's coverage is assembled from narrower ones, as a shadow's is:
// the leading corners from one at the same place, the trailing ones from one
// at the same far edge, a column repeated between them. A card resized at
// every pointer move rasterises two slim shapes, not its whole box.
//
// Cairo's coverage of a path moved by whole device pixels is the same bytes
// moved, so a smaller shape's coverage is kept by the fixed-point device path
// Cairo itself makes of it (and of its clip), relative to its box: a tile at
// a new place, or another of the same size and sub-pixel phase, is drawn from
// what one rasterised. A fill's wholly covered middle needs no coverage: it
// is filled plainly, the same bytes as its composite at full coverage.

#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <cairo.h>

#include <optional>

namespace kestrune {

/// A target whose pixels a draw may read and write in place: an ARGB32
/// image at device scale 1 and a whole-pixel offset, drawn on through a
/// pure scale and translation.
struct DirectTarget {
    cairo_surface_t* surface = nullptr;
    double offsetX = 0;
    double offsetY = 0;
    cairo_matrix_t matrix{};
};
/// The current target as one; none when it is not.
std::optional<DirectTarget> directTarget(cairo_t* cr);

class StrokeMasks {
public:
    /// One store per thread: the renderer draws on whichever thread asks.
    /// What one rasterises the others find (see Coverage).
    static StrokeMasks& shared();

    /// A curved clip the stroke is drawn under, not applied to the target:
    /// the outline `shape` makes of `frame`, antialiased.
    struct Clip {
        const ViewShape& shape;
        Rect frame;
        std::function<void(cairo_t*)> path;
    };

    /// Strokes `path` (the outline `shape` makes of `inset`, in the current
    /// transform) with the current source at `alpha` from kept coverage,
    /// within `clip` when given; false when that would not give Cairo's own
    /// stroke, nothing drawn.
    bool stroke(cairo_t* cr, const ViewShape& shape, const Rect& inset, double alpha,
                const std::function<void(cairo_t*)>& path, const Clip* clip = nullptr);
    /// Fills `path` (the outline `shape` makes of `frame`) the same way. Only
    /// small shapes are taken: Cairo's own fill of a wide interior costs
    /// less than compositing its coverage, and the saving is the path's
    /// scan and the clip met with it.
    bool fill(cairo_t* cr, const ViewShape& shape, const Rect& frame, double alpha,
              const std::function<void(cairo_t*)>& path, const Clip* clip = nullptr);

private:
    static constexpr double limit = 1 << 20;
    static constexpr double maxPixels = 4 << 20;
    static constexpr std::size_t maxBytes = 32u << 20;
    /// The most pixels a fill's box may hold: a tile of 150 × 36 at 2× (about
    /// 23 k) composites its coverage a third cheaper than Cairo fills it
    /// under its clip, a lane's row of 132 k dearer.
    static constexpr double maxFillPixels = 40000;
    /// The fewest pixels of a box assembled from narrower shapes: a card's
    /// border (2.8 M at 2×) is, a tile's (about 40 k) is rasterised whole.
    static constexpr double minAssembledPixels = 1 << 18;
    /// Boxes a coverage's covered pixels are composited through at most; more make one.
    static constexpr std::size_t maxCoveredBoxes = 64;

    /// A rasterised coverage's bytes and boxes, read by every thread that
    /// draws it: the bands of a render drawn side by side find what another
    /// band's thread rasterised (a tile of one size and phase recurs across
    /// them), each through its own surface over the bytes.
    struct Coverage {
        std::vector<unsigned char> bytes;
        int width = 0, height = 0, stride = 0;
        /// Its wholly covered boxes were set apart.
        bool solidSplit = false;
        std::vector<Rect> covered, solid;
    };
    struct Mask {
        /// An assembled coverage's own bytes (let go after its surface).
        std::vector<unsigned char> bytes;
        /// A rasterised one's, shared.
        std::shared_ptr<const Coverage> kept;
        std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> coverage;
        double x = 0, y = 0;
        /// Boxes of the coverage holding all it covers: a ring's empty
        /// middle, most of a panel-wide border's pixels, is not composited.
        std::vector<Rect> covered;
        /// Boxes it covers wholly, filled plainly; `covered` then holds the rest.
        std::vector<Rect> solid;
    };

    /// What a coverage is rasterised from, as the values' bits: a key of
    /// fixed room, so that finding a kept one makes nothing on the heap.
    struct Key {
        /// Room for two device paths of rounded rectangles and what else is read.
        std::array<std::uint64_t, 160> bits{};
        std::size_t count = 0;
        /// More values than it has room for: not a key to keep by.
        bool overflowed = false;
        void append(double value);
        void appendShape(const ViewShape& shape);
        friend bool operator==(const Key& a, const Key& b) {
            return a.count == b.count && std::equal(a.bits.begin(), a.bits.begin() + a.count, b.bits.begin());
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static std::vector<Rect> coveredBoxes(cairo_surface_t* coverage);
    /// A fill's wholly covered boxes: the middle rows, and those above and
    /// below them across what all their rows cover; `covered` becomes the rest.
    static void splitSolid(Mask& mask);
    /// Paints the shape's outline of a frame (the one asked for, or a
    /// narrower one to assemble it from) onto a coverage.
    using Paint = std::function<void(cairo_t*, const Rect&)>;
    /// Draws from kept coverage what `paint` gives over `outline` (a
    /// stroke reaching half its width past it), under `clip`.
    bool composite(cairo_t* cr, const ViewShape& shape, const Rect& outline, double alpha, double strokeWidth,
                   double mostPixels, const std::function<void(cairo_t*)>& path, const Paint& paint,
                   const Clip* clip);
    /// The coverage of `paint` over `outline` (within the clip) on the device box, or none.
    std::shared_ptr<Coverage> rasterise(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m, const Paint& paint,
                                        const Rect& outline, const Clip* clip, int x0, int y0, int x1, int y1);
    /// Rasterised coverages by key, for all threads.
    struct Shared;
    static Shared& sharedCoverages();
    /// The device pixels [x0, x1) × [y0, y1) a shape's coverage is rasterised on.
    static std::array<double, 4> coverageBox(const Rect& outline, double strokeWidth, const cairo_matrix_t& m,
                                             cairo_surface_t* target, double ox, double oy);
    static Key keyOf(cairo_t* cr, const ViewShape& shape, const Rect& outline, double strokeWidth, const Clip* clip,
                     const cairo_matrix_t& m, double ox, double oy);
    /// The key of what Cairo rasterises on the box [x0, x1) × [y0, y1): the
    /// device paths of `path` and of the clip, relative to the box, with what
    /// else the rasteriser reads; the same wherever the box lies by whole
    /// pixels (but at the target's edges, or at the band's rows `stops`
    /// when it was taken over them, where it stops).
    Key placedKey(cairo_t* cr, cairo_surface_t* target, const ViewShape& shape, const Rect& outline,
                  const std::function<void(cairo_t*)>& path, double strokeWidth, const Clip* clip,
                  const cairo_matrix_t& m, double ox, double oy, int x0, int y0, int x1, int y1,
                  const std::optional<ViewRenderBands::Rows>& stops);
    /// Appends the points of the device path `path` (the outline `shape`
    /// makes of `frame`) relative to (x0, y0); false when Cairo made none.
    bool appendDevicePath(Key& key, const ViewShape& shape, const Rect& frame,
                          const std::function<void(cairo_t*)>& path, const cairo_matrix_t& m, double ox, double oy,
                          double tolerance, int x0, int y0);
    /// The wide coverage put together from a narrower shape's kept one,
    /// kept among the last few assembled; none when its straight runs do
    /// not fall on whole pixels the same way (then it is rasterised whole).
    const Mask* assemble(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m, double ox, double oy,
                         const ViewShape& shape, const Rect& outline, double strokeWidth, const Paint& paint,
                         const Clip* clip, int x0, int y0, int x1, int y1, int wholeTop, int wholeBottom,
                         const Key& key);
    /// The kept coverage for a key, rasterised when there is none; its
    /// wholly covered boxes set apart when `solid` (not for a part of an
    /// assembled one, whose boxes are stretched).
    const Mask* keptOrRasterised(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m, const Paint& paint,
                                 const Rect& outline, const Clip* clip, int x0, int y0, int x1, int y1, Key key,
                                 bool solid = false);
    /// Whether the clip is whole pixels and one of its rectangles holds these
    /// device pixels, but for a band's rows when `band` is given.
    static bool clipHolds(cairo_t* cr, const cairo_matrix_t& m, double x0, double y0, double x1, double y1,
                          const std::optional<ViewRenderBands::Rows>& band = std::nullopt);

    std::unordered_map<Key, Mask, KeyHash> masks_;
    /// Small shapes' kept coverage by where they were drawn, so that one
    /// drawn again in the same place skips making its device path.
    std::unordered_map<Key, const Mask*, KeyHash> placed_;
    static constexpr std::size_t keptPlaces = 4096;
    std::size_t bytes_ = 0;
    /// The coverages assembled last, the latest at the back: a resized
    /// card's is wanted again only while it keeps that size.
    static constexpr std::size_t keptAssembled = 4;
    std::vector<std::pair<Key, Mask>> assembled_;
    /// Clear but for the box being rasterised, the size of the last target.
    std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> scratch_;
    /// Where device paths are made for keys: nothing is drawn on it.
    std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> pather_;
    /// The last few device paths made, by what they were made from: a tile's
    /// fill and border share its clip, and its fill is its clip's outline.
    struct MadePath {
        Key from;
        std::vector<double> points;
    };
    static constexpr std::size_t keptPaths = 4;
    std::vector<MadePath> paths_;
};

}  // namespace kestrune
