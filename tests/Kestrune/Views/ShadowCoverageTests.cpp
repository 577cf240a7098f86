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

}  // namespace
}  // namespace kestrune
