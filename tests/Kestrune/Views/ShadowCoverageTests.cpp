#include "Kestrune/Views/ShadowCoverage.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

namespace kestrune {
namespace {

struct ShadowCase {
    std::string name;
    double scale;
    Rect moved;
    double cornerRadius;
    std::optional<std::array<double, 4>> cornerRadii;
    double blur;
    ViewColor colour;
};

/// The shadow laid on a half-grey backdrop, its coverage assembled from pieces or rasterised whole.
std::vector<unsigned char> shadowPixels(const ShadowCase& c, bool pieces, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_scale(cr, c.scale, c.scale);
    ShadowRings rings;
    rings.outline.kind = ShapeKind::roundedRect;
    rings.outline.cornerRadius = c.cornerRadius;
    rings.outline.cornerRadii = c.cornerRadii;
    rings.moved = c.moved;
    rings.radius = c.blur;
    EXPECT_TRUE(ShadowCoverages::shared().draw(cr, rings, c.colour, pieces)) << c.name;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + static_cast<std::ptrdiff_t>(stride) * height);
    cairo_surface_destroy(surface);
    return pixels;
}

// A rounded rectangle's shadow at any size is assembled from a narrower
// one's coverage: its corners, and a column and a row repeated along the
// edges. Each size must give the pixels its own whole coverage gives,
// also after another size of the same corners was drawn and kept.
TEST(ShadowCoverage, PiecesOfANarrowerShapeGiveTheWholeCoverageAtEverySize) {
    const std::vector<ShadowCase> cases{
        {"a card at 2x", 2, {60, 40, 560, 320}, 18, std::nullopt, 40, {0, 0, 0, 0.45}},
        {"the same card wider", 2, {60, 40, 700, 320}, 18, std::nullopt, 40, {0, 0, 0, 0.45}},
        {"the same card taller and off the pixel grid", 2, {60.25, 40.75, 700.5, 451.25}, 18, std::nullopt, 40,
         {0, 0, 0, 0.45}},
        {"at 1x, a tinted shadow", 1, {30, 30, 400, 200}, 10, std::nullopt, 12, {0.2, 0.1, 0.6, 0.5}},
        {"at a fractional scale", 1.5, {33.3, 21.7, 300.1, 180.9}, 12, std::nullopt, 10, {0, 0, 0, 0.4}},
        {"a radius per corner", 2, {50, 50, 400, 260}, 0, std::array<double, 4>{4, 20, 9, 14}, 24, {0, 0, 0, 0.5}},
        {"square corners", 2, {50, 50, 300, 200}, 0, std::nullopt, 6, {0, 0, 0, 0.3}},
        {"a corner larger than half the height", 2, {50, 50, 400, 60}, 40, std::nullopt, 20, {0, 0, 0, 0.5}},
    };
    for (const ShadowCase& c : cases) {
        const int width = static_cast<int>((c.moved.maxX() + c.blur + 20) * c.scale);
        const int height = static_cast<int>((c.moved.maxY() + c.blur + 20) * c.scale);
        const std::vector<unsigned char> whole = shadowPixels(c, false, width, height);
        const std::vector<unsigned char> pieces = shadowPixels(c, true, width, height);
        ASSERT_EQ(whole.size(), pieces.size()) << c.name;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != pieces[i];
        EXPECT_EQ(differing, 0u) << c.name;
        // Drawn again at once: the kept coverage gives the same.
        EXPECT_EQ(shadowPixels(c, true, width, height), pieces) << c.name;
    }
}

/// The same shadow laid on box by box, each drawn onto a surface over just
/// those pixels of the target (offset so that its device pixels are the
/// target's), or under a clip of those whole pixels when `clipped`: what a
/// render drawn in bands, or a card's rims drawn apart, asks of the coverage.
std::vector<unsigned char> shadowPixelsByBoxes(const ShadowCase& c, const std::vector<ViewSurface::PixelRect>& boxes,
                                               bool clipped, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* backdrop = cairo_create(surface);
    cairo_set_source_rgba(backdrop, 0.5, 0.5, 0.5, 0.5);
    cairo_paint(backdrop);
    cairo_destroy(backdrop);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    ShadowRings rings;
    rings.outline.kind = ShapeKind::roundedRect;
    rings.outline.cornerRadius = c.cornerRadius;
    rings.outline.cornerRadii = c.cornerRadii;
    rings.moved = c.moved;
    rings.radius = c.blur;
    for (const ViewSurface::PixelRect& box : boxes) {
        cairo_surface_t* over = surface;
        if (!clipped) {
            over = cairo_image_surface_create_for_data(data + static_cast<std::ptrdiff_t>(box.y0) * stride + 4 * box.x0,
                                                       CAIRO_FORMAT_ARGB32, box.x1 - box.x0, box.y1 - box.y0, stride);
            cairo_surface_set_device_offset(over, -box.x0, -box.y0);
        }
        cairo_t* cr = cairo_create(over);
        if (clipped) {
            cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            cairo_clip(cr);
        }
        cairo_scale(cr, c.scale, c.scale);
        EXPECT_TRUE(ShadowCoverages::shared().draw(cr, rings, c.colour)) << c.name;
        cairo_destroy(cr);
        if (!clipped) {
            cairo_surface_flush(over);
            cairo_surface_destroy(over);
        }
    }
    cairo_surface_mark_dirty(surface);
    std::vector<unsigned char> pixels(data, data + static_cast<std::ptrdiff_t>(stride) * height);
    cairo_surface_destroy(surface);
    return pixels;
}

// Laid on a box at a time (bands of rows, a card's rim corners and sample
// rows, boxes cut across the repeated runs, a box outside the shadow), the
// coverage put together for each box gives every pixel the whole coverage
// gives, and so it does again from the boxes kept.
TEST(ShadowCoverage, BoxesOfTheCoverageLaidOnApartGiveTheWholeCoverage) {
    const std::vector<ShadowCase> cases{
        {"a card at 2x", 2, {60, 40, 560, 320}, 18, std::nullopt, 40, {0, 0, 0, 0.45}},
        {"off the pixel grid", 2, {60.25, 40.75, 700.5, 451.25}, 18, std::nullopt, 40, {0, 0, 0, 0.45}},
        {"a radius per corner at a fractional scale", 1.5, {50, 50, 400, 260}, 0, std::array<double, 4>{4, 20, 9, 14},
         24, {0.2, 0.1, 0.6, 0.5}},
    };
    for (const ShadowCase& c : cases) {
        const int width = static_cast<int>((c.moved.maxX() + c.blur + 20) * c.scale);
        const int height = static_cast<int>((c.moved.maxY() + c.blur + 20) * c.scale);
        const std::vector<unsigned char> whole = shadowPixels(c, false, width, height);
        // Bands of rows, uneven, as a render in bands draws them.
        std::vector<ViewSurface::PixelRect> bands;
        for (int band = 0; band < 5; ++band)
            bands.push_back({0, height * band * band / 25, width, height * (band + 1) * (band + 1) / 25});
        // A grid of boxes whose edges fall before, inside and past the runs
        // repeated along the edges, and boxes of a few pixels at the corners.
        std::vector<ViewSurface::PixelRect> grid;
        const std::vector<int> xs{0, 7, 61, 150, width / 2, width - 140, width - 9, width};
        const std::vector<int> ys{0, 3, 88, 131, height / 2 + 1, height - 97, height};
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (std::size_t j = 0; j + 1 < ys.size(); ++j) grid.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
        for (const bool clipped : {false, true})
            for (const auto& boxes : {bands, grid}) {
                const std::string name = c.name + (clipped ? ", clipped" : ", onto surfaces over the boxes");
                const std::vector<unsigned char> laid = shadowPixelsByBoxes(c, boxes, clipped, width, height);
                ASSERT_EQ(laid.size(), whole.size()) << name;
                std::size_t differing = 0;
                for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != laid[i];
                EXPECT_EQ(differing, 0u) << name;
                EXPECT_EQ(shadowPixelsByBoxes(c, boxes, clipped, width, height), whole) << name << ", again";
            }
    }
}

}  // namespace
}  // namespace kestrune
