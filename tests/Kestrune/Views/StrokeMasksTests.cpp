#include "Kestrune/Views/StrokeMasks.hpp"

#include "Kestrune/Views/ViewShapePath.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <optional>
#include <string>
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
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(surface)) * height);
    cairo_surface_destroy(surface);
    return pixels;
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

}  // namespace
}  // namespace kestrune
