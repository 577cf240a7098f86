#include "Kestrune/Views/FadeBands.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kestrune {
namespace {

/// Premultiplied pixels that vary in every channel, alpha included.
void fillVaried(cairo_surface_t* surface, unsigned seed) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = (x * 37u + y * 11u + seed * 53u) & 255u;
            const auto channel = [&](unsigned k) { return a * ((x * k + y * 7u + seed) & 255u) / 255u; };
            reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] =
                a << 24 | channel(3) << 16 | channel(5) << 8 | channel(13);
        }
    cairo_surface_mark_dirty(surface);
}

struct FadeCase {
    std::string name;
    bool horizontal;
    /// Where the fade runs along its axis, in device pixels, and its two lengths.
    double start, end, lead, trail;
    ViewSurface::PixelRect band;
};

/// A varied target with one band mixed back towards other varied pixels.
std::vector<unsigned char> mixed(const FadeCase& c, bool viaCairo) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 60);
    fillVaried(target, 1);
    const int w = c.band.x1 - c.band.x0, h = c.band.y1 - c.band.y0;
    cairo_surface_t* under = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    fillVaried(under, 2);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, 0, 0, 80, 60);
    cairo_clip(cr);
    // The complement of a node's fade, as the renderer makes it.
    cairo_pattern_t* keep = c.horizontal ? cairo_pattern_create_linear(c.start, 0, c.end, 0)
                                         : cairo_pattern_create_linear(0, c.start, 0, c.end);
    const double length = c.end - c.start;
    cairo_pattern_add_color_stop_rgba(keep, 0, 0, 0, 0, c.lead > 0 ? 1 : 0);
    cairo_pattern_add_color_stop_rgba(keep, c.lead / length, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(keep, 1 - c.trail / length, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(keep, 1, 0, 0, 0, c.trail > 0 ? 1 : 0);
    const DirectTarget direct = *directTarget(cr);
    mixFadeBand(cr, direct, c.band, under, keep, c.horizontal, viaCairo);
    cairo_pattern_destroy(keep);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(target) * 60);
    cairo_surface_destroy(under);
    cairo_surface_destroy(target);
    return pixels;
}

// The band mixed in one pass from the fade's alpha along its axis gives
// Cairo's own blend through the gradient, byte for byte: rows (or columns)
// of no fade, of all of it and between, at whole and fractional ends.
TEST(FadeBands, OnePassGivesCairosBlendThroughTheGradient) {
    const std::vector<FadeCase> cases{
        {"the top band of a vertical fade", false, 4, 56, 12, 12, {0, 3, 80, 17}},
        {"the bottom band, ends off the pixel grid", false, 2.5, 55.25, 9.5, 13.75, {0, 41, 80, 56}},
        {"a band reaching past the fade", false, 10, 50, 8, 8, {5, 0, 70, 20}},
        {"a horizontal fade's leading band", true, 3, 77, 14, 6, {3, 2, 18, 58}},
        {"its trailing band", true, 3, 77, 14, 6, {70, 0, 78, 60}},
    };
    for (const FadeCase& c : cases) {
        const auto reference = mixed(c, true);
        const auto onePass = mixed(c, false);
        ASSERT_EQ(reference.size(), onePass.size()) << c.name;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) differing += reference[i] != onePass[i];
        EXPECT_EQ(differing, 0u) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
