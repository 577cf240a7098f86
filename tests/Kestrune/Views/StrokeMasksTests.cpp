#include "Kestrune/Views/StrokeMasks.hpp"

#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewShapePath.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

struct MaskedBorder {
    std::string name;
    double scale;
    Rect frame;
    ViewShape shape;
    /// The node's own rounded clip the border is drawn under, not applied to the target.
    std::optional<ViewShape> clip;
};

// The surface's bytes, the surface let go.
std::vector<unsigned char> takenPixels(cairo_surface_t* surface, int height) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(surface)) * height);
    cairo_surface_destroy(surface);
    return pixels;
}

/// The border drawn inside `frame` over a half-grey backdrop, from kept
/// coverage or by Cairo itself (the clip then applied to the target).
std::vector<unsigned char> maskedBorderPixels(const MaskedBorder& c, bool kept, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_scale(cr, c.scale, c.scale);
    const double half = c.shape.strokeWidth / 2;
    const Rect inset{c.frame.minX() + half, c.frame.minY() + half, c.frame.width() - c.shape.strokeWidth,
                     c.frame.height() - c.shape.strokeWidth};
    ViewShape inner = c.shape;
    inner.cornerRadius = std::max(0.0, c.shape.cornerRadius - half);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    const auto path = [&](cairo_t* mc) { shapePath(mc, inner, inset); };
    if (kept) {
        std::optional<StrokeMasks::Clip> clip;
        if (c.clip) clip.emplace(StrokeMasks::Clip{*c.clip, c.frame, [&](cairo_t* mc) { shapePath(mc, *c.clip, c.frame); }});
        EXPECT_TRUE(StrokeMasks::shared().stroke(cr, inner, inset, 0.6, path, clip ? &*clip : nullptr)) << c.name;
    } else {
        if (c.clip) {
            shapePath(cr, *c.clip, c.frame);
            cairo_clip(cr);
        }
        path(cr);
        cairo_set_line_width(cr, c.shape.strokeWidth);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return takenPixels(surface, height);
}

// A rounded border's coverage at a new size is put together from narrower
// ones', its corners as they are and a column repeated between them: every
// size must give the pixels Cairo's own stroke gives, with the card's rounded
// clip and without, on and off the pixel grid, and drawn again from what was
// kept.
TEST(StrokeMasks, ABorderAssembledFromNarrowerOnesIsCairosOwnStrokeAtEverySize) {
    ViewShape card;
    card.kind = ShapeKind::roundedRect;
    card.cornerRadius = 16;
    card.stroke = ViewColor{1, 1, 1, 0.6};
    card.strokeWidth = 0.75;
    ViewShape clip = card;
    clip.stroke.reset();
    ViewShape corners = card;
    corners.cornerRadii = std::array<double, 4>{4, 20, 9, 14};
    ViewShape tile = card;
    tile.cornerRadius = 6;
    tile.strokeWidth = 1.5;
    std::vector<MaskedBorder> cases;
    // A card widened and narrowed by a drag, centred: its edges move by whole points.
    for (double grow : {0.0, 2.0, 40.0, 38.0, -20.0, 2.0})
        cases.push_back({"the card " + std::to_string(grow) + " wider", 2,
                         {238.375 - grow / 2, 90.375, 963.25 + grow, 719.25}, card, clip});
    cases.push_back({"the card taller", 2, {238.375, 60.375, 963.25, 779.25}, card, clip});
    cases.push_back({"off the pixel grid", 2, {40.3, 30.7, 600.45, 300.15}, card, clip});
    cases.push_back({"without a clip", 2, {40, 30, 500, 300}, card, std::nullopt});
    cases.push_back({"a radius per corner", 2, {40, 30, 520, 310}, corners, std::nullopt});
    cases.push_back({"at 1x, a thicker border", 1, {20.5, 10, 700, 420}, tile, std::nullopt});
    cases.push_back({"a short wide card", 2, {40, 30, 1000, 100}, card, clip});
    cases.push_back({"a tile, rasterised whole", 2, {10.3, 12.7, 149.35, 36.6}, tile, clip});
    for (const MaskedBorder& c : cases) {
        const int width = static_cast<int>((c.frame.maxX() + 20) * c.scale);
        const int height = static_cast<int>((c.frame.maxY() + 20) * c.scale);
        const std::vector<unsigned char> cairos = maskedBorderPixels(c, false, width, height);
        const std::vector<unsigned char> kept = maskedBorderPixels(c, true, width, height);
        ASSERT_EQ(cairos.size(), kept.size()) << c.name;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < cairos.size(); ++i) differing += cairos[i] != kept[i];
        EXPECT_EQ(differing, 0u) << c.name;
        EXPECT_TRUE(maskedBorderPixels(c, true, width, height) == kept) << c.name;
    }
}

/// A window tile's rounded fill, its half-point border and an icon's placeholder.
struct MaskTileShapes {
    ViewShape tile, border, icon;
};
MaskTileShapes maskTileShapes() {
    MaskTileShapes shapes;
    shapes.tile.kind = ShapeKind::roundedRect;
    shapes.tile.cornerRadii = std::array<double, 4>{8, 8, 8, 8};
    shapes.border = shapes.tile;
    shapes.border.strokeWidth = 0.5;
    shapes.icon.kind = ShapeKind::roundedRect;
    shapes.icon.cornerRadius = 3;
    return shapes;
}

struct PlacedShape {
    std::string name;
    double scale;
    ViewShape shape;
    /// The shape's own rounded clip, its frame's, or none.
    bool clipped;
    Size size;
    /// The places drawn at in turn, the first also where it was kept.
    std::vector<Point> places;
};

/// The fill or border (`shape.strokeWidth` above 0) of `shape` in `frame`
/// over a half-grey backdrop, from kept coverage or by Cairo itself.
std::vector<unsigned char> placedShapePixels(const PlacedShape& c, const Rect& frame, bool kept) {
    const int width = static_cast<int>((frame.maxX() + 8) * c.scale);
    const int height = static_cast<int>((frame.maxY() + 8) * c.scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_scale(cr, c.scale, c.scale);
    ViewShape clipShape = c.shape;
    const auto clipPath = [&](cairo_t* mc) { shapePath(mc, clipShape, frame); };
    std::optional<StrokeMasks::Clip> clip;
    if (c.clipped) clip.emplace(StrokeMasks::Clip{clipShape, frame, clipPath});
    cairo_set_source_rgba(cr, 0.9, 0.95, 1, 0.3);
    const bool stroked = c.shape.strokeWidth > 0;
    const double half = c.shape.strokeWidth / 2;
    const Rect outline = stroked ? Rect{frame.minX() + half, frame.minY() + half, frame.width() - c.shape.strokeWidth,
                                        frame.height() - c.shape.strokeWidth}
                                 : frame;
    ViewShape inner = c.shape;
    if (stroked) {
        inner.cornerRadius = std::max(0.0, c.shape.cornerRadius - half);
        if (inner.cornerRadii)
            for (double& r : *inner.cornerRadii) r = std::max(0.0, r - half);
    }
    const auto path = [&](cairo_t* mc) { shapePath(mc, inner, outline); };
    if (kept) {
        const StrokeMasks::Clip* within = clip ? &*clip : nullptr;
        EXPECT_TRUE(stroked ? StrokeMasks::shared().stroke(cr, inner, outline, 0.3, path, within)
                            : StrokeMasks::shared().fill(cr, inner, outline, 0.3, path, within))
            << c.name;
    } else {
        if (c.clipped) {
            clipPath(cr);
            cairo_clip(cr);
        }
        path(cr);
        if (stroked) {
            cairo_set_line_width(cr, c.shape.strokeWidth);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    return takenPixels(surface, height);
}

// A small fill's or border's coverage is kept by the path Cairo makes of it,
// relative to its box, and a fill's wholly covered middle is filled plainly:
// drawn again at another place, by whole pixels or at another sub-pixel
// phase, every byte must be what Cairo's own fill or stroke gives there.
TEST(StrokeMasks, AKeptFillOrBorderAtAnotherPlaceIsCairosOwnThere) {
    const auto [tile, border, icon] = maskTileShapes();
    ViewShape mixed = tile;
    mixed.cornerRadii = std::array<double, 4>{2, 12, 0, 6};
    ViewShape thick = border;
    thick.strokeWidth = 1.5;
    ViewShape pill;
    pill.kind = ShapeKind::capsule;
    // Moved by whole device pixels (half points at 2x), and to other phases.
    const std::vector<Point> places{{10.3, 12.7}, {10.8, 13.2}, {57.3, 40.7}, {10.30078125, 12.7}, {33.123, 7.77},
                                    {12.3, 12.7}};
    const std::vector<PlacedShape> cases{
        {"a tile's fill under its clip", 2, tile, true, {98.25, 56}, places},
        {"a tile's border under its clip", 2, border, true, {112.357, 56}, places},
        {"an icon's placeholder", 2, icon, false, {18, 18}, places},
        {"a radius per corner", 2, mixed, true, {60.5, 40.25}, places},
        {"at 1x, a thicker border", 1, thick, true, {140, 30.5}, places},
        {"a capsule's fill", 2, pill, false, {80, 24}, places},
        {"a fill too narrow for a middle of its own", 2, icon, false, {2, 40}, places},
    };
    for (const PlacedShape& c : cases)
        for (const Point& place : c.places) {
            const Rect frame{place, c.size};
            const std::vector<unsigned char> kept = placedShapePixels(c, frame, true);
            const std::vector<unsigned char> cairos = placedShapePixels(c, frame, false);
            ASSERT_EQ(cairos.size(), kept.size()) << c.name;
            std::size_t differing = 0;
            for (std::size_t i = 0; i < cairos.size(); ++i) differing += cairos[i] != kept[i];
            EXPECT_EQ(differing, 0u) << c.name << " at " << place.x << ", " << place.y;
        }
}

// What one thread rasterises the others draw from (the bands of a render
// drawn side by side): shapes drawn on several threads at once, each thread
// at places and phases the others kept, are every byte Cairo's own there.
TEST(StrokeMasks, ACoverageRasterisedOnOneThreadIsCairosOwnDrawnOnAnother) {
    const auto [tile, border, icon] = maskTileShapes();
    // Whole device pixels apart at 2x, one at another phase; each thread starts at another.
    const std::vector<Point> places{{20.3, 12.7}, {20.8, 13.2}, {67.3, 40.7}, {33.123, 7.77}, {22.3, 12.7}};
    const std::vector<PlacedShape> cases{
        {"a tile's fill under its clip", 2, tile, true, {98.25, 56}, places},
        {"a tile's border under its clip", 2, border, true, {112.357, 56}, places},
        {"an icon's placeholder", 2, icon, false, {18, 18}, places},
    };
    constexpr int threads = 4;
    std::vector<std::size_t> differing(threads, 0), drawn(threads, 0);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            for (std::size_t i = 0; i < places.size(); ++i)
                for (const PlacedShape& c : cases) {
                    const Rect frame{places[(i + static_cast<std::size_t>(t)) % places.size()], c.size};
                    const std::vector<unsigned char> kept = placedShapePixels(c, frame, true);
                    const std::vector<unsigned char> cairos = placedShapePixels(c, frame, false);
                    drawn[static_cast<std::size_t>(t)] += kept.size() == cairos.size() && !kept.empty();
                    for (std::size_t b = 0; b < std::min(kept.size(), cairos.size()); ++b)
                        differing[static_cast<std::size_t>(t)] += kept[b] != cairos[b];
                }
        });
    for (std::thread& thread : running) thread.join();
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(drawn[static_cast<std::size_t>(t)], places.size() * cases.size()) << "thread " << t;
        EXPECT_EQ(differing[static_cast<std::size_t>(t)], 0u) << "thread " << t;
    }
}

// A band of a render drawn side by side draws on the whole surface's pixels
// clipped to its rows: a small shape its edge cuts is laid on from the whole
// shape's coverage (kept as on one thread), a wide border from coverage
// assembled over the band's rows alone. Band by band, every byte is Cairo's
// own drawing of the whole shape.
TEST(StrokeMasks, BandsCutThroughAShapeGiveCairosOwnWholeShape) {
    ViewShape card;
    card.kind = ShapeKind::roundedRect;
    card.cornerRadius = 16;
    card.strokeWidth = 0.75;
    const auto [tile, border, icon] = maskTileShapes();
    struct Banded {
        std::string name;
        ViewShape shape;
        Rect frame;
        /// Taken from coverage in every band; else Cairo's own where a band holds too much of it.
        bool everyBand;
    };
    const std::vector<Banded> cases{
        {"a card's border under its clip", card, {40.375, 30.375, 963.25, 419.25}, true},
        {"a tile's border under its clip", border, {100.3, 90.7, 112.357, 56}, true},
        {"a tile's fill under its clip", tile, {100.8, 120.2, 98.25, 56}, true},
        {"a fill too large to take whole", tile, {100.8, 120.2, 150.25, 80}, false},
    };
    constexpr double scale = 2;
    for (const Banded& c : cases) {
        const int width = static_cast<int>((c.frame.maxX() + 20) * scale);
        const int height = static_cast<int>((c.frame.maxY() + 20) * scale);
        // Cairo's own, as placedShapePixels draws it, on a surface of these pixels.
        const auto draw = [&](cairo_t* cr, bool kept) {
            ViewShape clipShape = c.shape;
            clipShape.strokeWidth = 0;
            const auto clipPath = [&](cairo_t* mc) { shapePath(mc, clipShape, c.frame); };
            const bool stroked = c.shape.strokeWidth > 0;
            const double half = c.shape.strokeWidth / 2;
            const Rect outline = stroked ? Rect{c.frame.minX() + half, c.frame.minY() + half,
                                                c.frame.width() - c.shape.strokeWidth, c.frame.height() - c.shape.strokeWidth}
                                         : c.frame;
            ViewShape inner = c.shape;
            if (stroked) {
                inner.cornerRadius = std::max(0.0, c.shape.cornerRadius - half);
                if (inner.cornerRadii)
                    for (double& r : *inner.cornerRadii) r = std::max(0.0, r - half);
            }
            const auto path = [&](cairo_t* mc) { shapePath(mc, inner, outline); };
            cairo_set_source_rgba(cr, 0.9, 0.95, 1, 0.3);
            if (kept) {
                const StrokeMasks::Clip clip{clipShape, c.frame, clipPath};
                const bool taken = stroked ? StrokeMasks::shared().stroke(cr, inner, outline, 0.3, path, &clip)
                                           : StrokeMasks::shared().fill(cr, inner, outline, 0.3, path, &clip);
                EXPECT_TRUE(taken || !c.everyBand) << c.name;
                if (taken) return;
            }
            clipPath(cr);
            cairo_clip(cr);
            path(cr);
            if (stroked) {
                cairo_set_line_width(cr, c.shape.strokeWidth);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
        };
        const auto backdrop = [&] {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
            cairo_paint(cr);
            cairo_destroy(cr);
            return surface;
        };
        cairo_surface_t* whole = backdrop();
        cairo_t* cr = cairo_create(whole);
        cairo_scale(cr, scale, scale);
        draw(cr, false);
        cairo_destroy(cr);
        const std::vector<unsigned char> cairos = takenPixels(whole, height);
        // Cuts through the middle, a corner, one row from the top and between two rows of the frame.
        const int top = static_cast<int>(c.frame.minY() * scale), bottom = static_cast<int>(c.frame.maxY() * scale);
        for (const std::vector<int>& cuts : std::vector<std::vector<int>>{
                 {(top + bottom) / 2}, {top + 5, top + 37, bottom - 3}, {top + 1}, {top - 1, bottom + 1}}) {
            cairo_surface_t* surface = backdrop();
            cairo_surface_flush(surface);
            std::vector<int> edges{0};
            edges.insert(edges.end(), cuts.begin(), cuts.end());
            edges.push_back(height);
            for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
                // A band's target: the same pixels, its rows held and clipped to.
                cairo_surface_t* target = cairo_image_surface_create_for_data(
                    cairo_image_surface_get_data(surface), CAIRO_FORMAT_ARGB32, width, height,
                    cairo_image_surface_get_stride(surface));
                const ViewRenderBands::Rows rows{edges[band], edges[band + 1]};
                ViewRenderBands::holdRows(target, rows);
                cairo_t* bc = cairo_create(target);
                cairo_rectangle(bc, 0, rows.from, width, rows.to - rows.from);
                cairo_clip(bc);
                cairo_scale(bc, scale, scale);
                draw(bc, true);
                cairo_destroy(bc);
                cairo_surface_flush(target);
                cairo_surface_destroy(target);
            }
            cairo_surface_mark_dirty(surface);
            const std::vector<unsigned char> banded = takenPixels(surface, height);
            ASSERT_EQ(banded.size(), cairos.size()) << c.name;
            std::size_t differing = 0;
            for (std::size_t i = 0; i < cairos.size(); ++i) differing += cairos[i] != banded[i];
            EXPECT_EQ(differing, 0u) << c.name << ", cut first at row " << cuts.front();
        }
    }
}

}  // namespace
}  // namespace kestrune
