#include "Kestrune/Views/ShapeRaster.hpp"

#include "Kestrune/Views/ViewShapePath.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

constexpr int side = 96;

/// Premultiplied pixels that vary in every channel, alpha included.
void fillVaried(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint32_t a = 96 + ((x * 37u + y * 11u) & 127u);
            const auto channel = [&](unsigned k) { return a * ((x * k + y * 7u) & 255u) / 255u; };
            reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] =
                a << 24 | channel(3) << 16 | channel(5) << 8 | channel(13);
        }
    cairo_surface_mark_dirty(surface);
}

struct Scene {
    std::string name;
    ViewShape shape;
    Rect frame;
    double scale = 2;
    /// A border this wide inside the frame, or the shape filled.
    double stroke = 0;
    std::optional<std::pair<ViewShape, Rect>> clip = std::nullopt;
    ViewColor colour{0.2, 0.6, 0.9, 0.5};
};

ViewShape rounded(double radius) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    return shape;
}

ViewShape ofKind(ShapeKind kind) {
    ViewShape shape;
    shape.kind = kind;
    return shape;
}

/// The border's path as the renderer strokes it: half the width inside the
/// frame, its radius less that half.
std::pair<ViewShape, Rect> borderPath(const Scene& s) {
    const double half = s.stroke / 2;
    ViewShape inner = s.shape;
    inner.cornerRadius = std::max(0.0, inner.cornerRadius - half);
    if (inner.cornerRadii)
        for (double& r : *inner.cornerRadii) r = std::max(0.0, r - half);
    return {inner, Rect{s.frame.minX() + half, s.frame.minY() + half, s.frame.width() - s.stroke,
                        s.frame.height() - s.stroke}};
}

/// The scene drawn over varied pixels, by Cairo or by the raster; whether
/// the raster took it.
bool draw(const Scene& s, bool raster, std::vector<std::uint32_t>& out, bool grouped = false) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    fillVaried(target);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, 0, 0, side, side);
    cairo_clip(cr);
    if (grouped) {
        // A group's surface begins at the clip's extents, offset from the target's.
        cairo_rectangle(cr, 7, 5, 80, 83);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    cairo_scale(cr, s.scale, s.scale);
    bool taken = true;
    const std::optional<ShapeRaster::Clip> clip =
        s.clip ? std::optional<ShapeRaster::Clip>(ShapeRaster::Clip{s.clip->first, s.clip->second}) : std::nullopt;
    if (raster) {
        const auto [inner, inset] = borderPath(s);
        taken = s.stroke > 0 ? ShapeRaster::stroke(cr, inner, inset, s.stroke, s.colour, 1, clip ? &*clip : nullptr)
                             : ShapeRaster::fill(cr, s.shape, s.frame, s.colour, 1, clip ? &*clip : nullptr);
    } else {
        cairo_save(cr);
        if (s.clip) {
            shapePath(cr, s.clip->first, s.clip->second);
            cairo_clip(cr);
        }
        cairo_set_source_rgba(cr, s.colour.red, s.colour.green, s.colour.blue, s.colour.alpha);
        if (s.stroke > 0) {
            const auto [inner, inset] = borderPath(s);
            shapePath(cr, inner, inset);
            cairo_set_line_width(cr, s.stroke);
            cairo_stroke(cr);
        } else {
            shapePath(cr, s.shape, s.frame);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.7);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    out.resize(static_cast<std::size_t>(side) * side);
    const unsigned char* data = cairo_image_surface_get_data(target);
    for (int y = 0; y < side; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * side, data + y * cairo_image_surface_get_stride(target),
                    side * 4);
    cairo_surface_destroy(target);
    return taken;
}

struct Difference {
    int worst = 0;
    /// Pixels off by more than 4 in some channel.
    int off = 0;
    /// The sum of alpha over the whole picture, against Cairo's (the shape's
    /// area: a corner missing or a border a pixel off shows here).
    long alphaDrift = 0;
};

Difference compare(const std::vector<std::uint32_t>& want, const std::vector<std::uint32_t>& got) {
    Difference d;
    for (std::size_t i = 0; i < want.size(); ++i) {
        int pixel = 0;
        for (int shift = 0; shift < 32; shift += 8)
            pixel = std::max(pixel, std::abs(int(want[i] >> shift & 255) - int(got[i] >> shift & 255)));
        d.worst = std::max(d.worst, pixel);
        d.off += pixel > 4;
        d.alphaDrift += long(got[i] >> 24) - long(want[i] >> 24);
    }
    return d;
}

// Each shape is drawn as Cairo draws its path: inside and outside the same,
// along its edges and round its corners within a few steps of a channel,
// and as much of it in all (the coverage summed over the picture), at
// fractional places, at 1× and 2×, filled and bordered, under a node's
// rounded clip and in a group.
TEST(ShapeRaster, AShapeIsCairosOwnWithinTheRoundingOfItsEdges) {
    ViewShape radii = rounded(0);
    radii.cornerRadii = std::array<double, 4>{0, 9.5, 3.25, 14};
    const std::vector<Scene> scenes{
        {"a tile", rounded(6), {3.3, 4.7, 39.4, 17.9}},
        {"a large radius", rounded(14), {1.6, 2.2, 40.1, 41.3}},
        {"a radius past half the side", rounded(40), {5.25, 3.1, 30.5, 12.2}},
        {"a capsule", ofKind(ShapeKind::capsule), {4.4, 10.9, 36.3, 14.6}},
        {"a circle", ofKind(ShapeKind::circle), {6.1, 3.35, 30.8, 40.2}},
        {"corners of their own", radii, {2.7, 2.2, 42.6, 40.05}},
        {"a tile at 1×", rounded(6), {9.3, 11.7, 70.4, 40.9}, 1},
        {"an opaque tile", rounded(6), {3.3, 4.7, 39.4, 17.9}, 2, 0, std::nullopt, ViewColor{0.9, 0.2, 0.4, 1}},
        {"a border", rounded(6), {3.3, 4.7, 39.4, 17.9}, 2, 1},
        {"a thin border", rounded(8), {2.35, 3.65, 41.2, 39.9}, 2, 0.5},
        {"a wide border", rounded(10), {2.35, 3.65, 41.2, 39.9}, 2, 3},
        {"a border wider than its radius", rounded(1), {4.1, 6.3, 30.2, 25.7}, 2, 3},
        {"a square border", rounded(0), {4.1, 6.3, 30.2, 25.7}, 2, 1.5},
        {"a capsule's border", ofKind(ShapeKind::capsule), {4.4, 10.9, 36.3, 14.6}, 2, 1},
        {"a circle's border at 1×", ofKind(ShapeKind::circle), {10.2, 8.6, 70.3, 66.1}, 1, 2},
        {"a fill under its node's clip", rounded(0), {1.2, 2.6, 44.3, 20.1}, 2, 0,
         std::pair{rounded(7), Rect{3.3, 4.7, 39.4, 17.9}}},
        {"a border under its node's clip", rounded(6), {3.3, 4.7, 39.4, 17.9}, 2, 1,
         std::pair{rounded(6), Rect{3.3, 4.7, 39.4, 17.9}}},
    };
    for (const Scene& s : scenes)
        for (const bool grouped : {false, true}) {
            std::vector<std::uint32_t> want, got;
            draw(s, false, want, grouped);
            ASSERT_TRUE(draw(s, true, got, grouped)) << s.name;
            const Difference d = compare(want, got);
            const std::string name = s.name + (grouped ? " in a group" : "");
            EXPECT_LE(d.worst, 40) << name;
            // The edges' pixels alone differ, and those but a little.
            EXPECT_LE(d.off, 6 * side) << name;
            EXPECT_LE(std::abs(d.alphaDrift), 12 * 255) << name;
        }
}

// What the raster does not draw as Cairo would is left to Cairo, nothing
// drawn: a clip that is not whole pixels, elliptical corners, a dashed or
// round-joined border, a border with no inside, and what is not finite. A
// clip of whole pixels across the shape (a band's rows) stops it there.
TEST(ShapeRaster, WhatItCannotDrawAsCairoDoesIsLeftUndrawn) {
    const auto untouched = [](const std::function<bool(cairo_t*)>& paint) {
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        fillVaried(target);
        cairo_t* cr = cairo_create(target);
        cairo_surface_flush(target);
        const std::vector<unsigned char> before(cairo_image_surface_get_data(target),
                                                cairo_image_surface_get_data(target) + side * side * 4);
        const bool taken = paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        const bool same = std::equal(before.begin(), before.end(), cairo_image_surface_get_data(target));
        cairo_surface_destroy(target);
        return !taken && same;
    };
    const ViewColor colour{0.2, 0.6, 0.9, 0.5};
    const Rect frame{3.3, 4.7, 39.4, 17.9};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(untouched([&](cairo_t* cr) {
        cairo_rectangle(cr, 0.5, 0, 50, 50);
        cairo_clip(cr);
        return ShapeRaster::fill(cr, rounded(6), frame, colour, 1);
    })) << "a clip across pixels";
    EXPECT_TRUE(untouched([&](cairo_t* cr) {
        cairo_scale(cr, 2, 1);
        return ShapeRaster::fill(cr, rounded(6), frame, colour, 1);
    })) << "elliptical corners";
    EXPECT_TRUE(untouched([&](cairo_t* cr) {
        ViewShape dashed = rounded(6);
        dashed.dash = {2, 1};
        return ShapeRaster::stroke(cr, dashed, frame, 1, colour, 1);
    })) << "a dashed border";
    EXPECT_TRUE(untouched([&](cairo_t* cr) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        return ShapeRaster::stroke(cr, rounded(6), frame, 1, colour, 1);
    })) << "round joins";
    EXPECT_TRUE(untouched([&](cairo_t* cr) {
        return ShapeRaster::stroke(cr, rounded(6), Rect{3, 4, 0, 10}, 1, colour, 1);
    })) << "a border with no inside";
    EXPECT_TRUE(untouched([&](cairo_t* cr) {
        return ShapeRaster::fill(cr, rounded(nan), frame, colour, 1) ||
               ShapeRaster::fill(cr, rounded(6), Rect{nan, 4, 10, 10}, colour, 1) ||
               ShapeRaster::fill(cr, rounded(6), frame, ViewColor{0.2, 0.6, 0.9, nan}, 1) ||
               ShapeRaster::fill(cr, rounded(6), Rect{1e9, 4, 10, 10}, colour, 1);
    })) << "what is not finite";

    // Rows 20 to 30 alone: the band of a render drawn in bands.
    std::vector<std::uint32_t> whole, band;
    const Scene s{"a tile", rounded(6), {3.3, 4.7, 39.4, 17.9}};
    draw(s, true, whole);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    fillVaried(target);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, 0, 20, side, 10);
    cairo_clip(cr);
    cairo_scale(cr, 2, 2);
    ASSERT_TRUE(ShapeRaster::fill(cr, s.shape, s.frame, s.colour, 1));
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    fillVaried(plain);
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target) +
                                                                 y * cairo_image_surface_get_stride(target));
        const auto* before = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(plain) +
                                                                    y * cairo_image_surface_get_stride(plain));
        const std::uint32_t* expected = y >= 20 && y < 30 ? whole.data() + y * side : before;
        EXPECT_TRUE(std::equal(row, row + side, expected)) << "row " << y;
    }
    cairo_surface_destroy(plain);
    cairo_surface_destroy(target);
}


// The spans a row is laid in hold, pixel by pixel, what the outlines
// themselves cover there: the row's runs between its measured columns are
// each one coverage. Checked against every pixel's own coverage, for fills
// and rings of many sizes, radii and phases, under a clip of another outline.
TEST(ShapeRaster, EachPixelHoldsItsOwnCoverage) {
    for (int round = 0; round < 60; ++round) {
        const double x = 1 + (round * 7 % 13) * 0.37, y = 2 + (round * 5 % 11) * 0.41;
        const double w = 8 + (round * 13 % 31) * 0.93, h = 6 + (round * 11 % 17) * 1.07;
        ViewShape shape = rounded((round * 3 % 9) * 0.9);
        if (round % 5 == 0) shape.cornerRadii = std::array<double, 4>{0, 2.5, 7.25, 1.1};
        if (round % 7 == 0) shape.kind = ShapeKind::capsule;
        const double width = round % 3 == 0 ? 0 : 0.5 + (round % 4) * 0.75;
        const bool clipped = round % 4 == 1;
        const Rect frame{x, y, w, h};
        const Rect clipFrame{x + 1.3, y - 0.6, w * 0.7, h * 0.8};
        const ViewShape clipShape = rounded(3.3);
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, 2, 2);
        const ShapeRaster::Clip clip{clipShape, clipFrame};
        std::optional<ShapeRaster::Outline> outer, hole;
        if (width > 0) {
            const double half = width / 2;
            ViewShape inner = shape;
            inner.cornerRadius = std::max(0.0, inner.cornerRadius - half);
            if (inner.cornerRadii)
                for (double& r : *inner.cornerRadii) r = std::max(0.0, r - half);
            const Rect inset{x + half, y + half, w - width, h - width};
            ASSERT_TRUE(ShapeRaster::stroke(cr, inner, inset, width, ViewColor{1, 1, 1, 1}, 1, clipped ? &clip : nullptr));
            const auto path = *ShapeRaster::Outline::of(inner, inset);
            outer = ShapeRaster::Outline{path.x0 - half, path.y0 - half, path.x1 + half, path.y1 + half, {}};
            hole = ShapeRaster::Outline{path.x0 + half, path.y0 + half, path.x1 - half, path.y1 - half, {}};
            for (std::size_t i = 0; i < 4; ++i) {
                outer->radii[i] = path.radii[i] > 0 ? path.radii[i] + half : 0;
                hole->radii[i] = std::max(0.0, path.radii[i] - half);
            }
            if (!(hole->x1 > hole->x0 && hole->y1 > hole->y0)) hole.reset();
        } else {
            ASSERT_TRUE(ShapeRaster::fill(cr, shape, frame, ViewColor{1, 1, 1, 1}, 1, clipped ? &clip : nullptr));
            outer = *ShapeRaster::Outline::of(shape, frame);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
        const auto twice = [](ShapeRaster::Outline o) {
            o.x0 *= 2, o.y0 *= 2, o.x1 *= 2, o.y1 *= 2;
            for (double& r : o.radii) r *= 2;
            return o;
        };
        const ShapeRaster::Outline o = twice(*outer);
        const std::optional<ShapeRaster::Outline> cut = hole ? std::optional(twice(*hole)) : std::nullopt;
        const ShapeRaster::Outline within = twice(*ShapeRaster::Outline::of(clipShape, clipFrame));
        int wrong = 0;
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px) {
                double c = o.coverage(px, py);
                if (cut && c > 0) c = std::max(0.0, c - cut->coverage(px, py));
                if (clipped && c > 0) c = std::min(c, within.coverage(px, py));
                const auto want = static_cast<std::uint32_t>(c * 255 + 0.5);
                const std::uint32_t got = reinterpret_cast<const std::uint32_t*>(
                    cairo_image_surface_get_data(target) + py * cairo_image_surface_get_stride(target))[px] >> 24;
                wrong += got != want;
            }
        EXPECT_EQ(wrong, 0) << "round " << round;
        cairo_surface_destroy(target);
    }
}

}  // namespace
}  // namespace kestrune
