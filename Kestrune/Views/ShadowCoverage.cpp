/*
 * Draws soft shadows as stacked translucent rings and keeps their coverage as A8 masks, so that a
 * shadow drawn again costs a mask and a plain fill. `prepare` works out the shadow's box in device
 * pixels and finds or draws the mask, for a large rounded rectangle one with its straight middle
 * cut down to a single column and row. `assembleCoverage` stretches that narrow mask back over the
 * part that shows, and `draw` lays it on in the shadow's colour. The surfaces passed between these
 * methods are borrowed from the stores, which own them and may release them at a later insertion.
 */
#include "Kestrune/Views/ShadowCoverage.hpp"

#include "Kestrune/Views/ViewShapePath.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrune {

// Paints from the widest ring inwards and the outline last, each at an equal share of the opacity,
// so coverage builds up towards the middle. A radius of 20 gives 8 rings, reaching 10 points out
// on each side down to 1.25, and 9 fills at 1/9; with an opaque colour, blended over one another,
// they come to about 0.65 in the middle, not 1.
void ShadowRings::fill(cairo_t* cr, const ViewColor& colour) const {
    const int steps = std::clamp(static_cast<int>(std::ceil(radius)), 1, 8);
    const double ringAlpha = 1.0 / (steps + 1);
    for (int i = steps; i >= 1; --i) {
        const double grow = radius * i / steps;
        const Rect r{moved.origin.x - grow / 2, moved.origin.y - grow / 2, moved.size.width + grow,
                     moved.size.height + grow};
        ViewShape ring = outline;
        if (ring.kind == ShapeKind::roundedRect) {
            // The corner grows by as much as each side moves out, so its arcs keep the outline's
            // centre and end where the outline's do. `prepare` relies on this for its straight
            // runs.
            ring.cornerRadius += grow / 2;
            if (ring.cornerRadii)
                for (auto& r : *ring.cornerRadii) r += grow / 2;
        }
        shapePath(cr, ring, r);
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha * ringAlpha);
        cairo_fill(cr);
    }
    shapePath(cr, outline, moved);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha * ringAlpha);
    cairo_fill(cr);
}

// One store for each thread, so it needs no lock, and a surface found in it must stay on that
// thread.
ShadowCoverages& ShadowCoverages::shared() {
    thread_local ShadowCoverages coverages;
    return coverages;
}

cairo_surface_t* ShadowCoverages::find(const Key& key) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->key == key) {
            // The latest used moves to the back; the front goes first.
            std::rotate(it, it + 1, kept_.end());
            return kept_.back().coverage.get();
        }
    return nullptr;
}

// Takes ownership of `coverage`. The entries longest unused go until it fits; one larger than
// `maxBytes` empties the store and is kept all the same.
cairo_surface_t* ShadowCoverages::keep(const Key& key, cairo_surface_t* coverage) {
    const std::size_t size = static_cast<std::size_t>(cairo_image_surface_get_stride(coverage)) *
                             static_cast<std::size_t>(cairo_image_surface_get_height(coverage));
    while (!kept_.empty() && bytes_ + size > maxBytes) {
        bytes_ -= kept_.front().bytes;
        kept_.erase(kept_.begin());
    }
    bytes_ += size;
    kept_.push_back({key, std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>(coverage), size});
    return coverage;
}

// `region` counts from the shadow box's corner, not from the target's, so a shadow moved by whole
// pixels can find its assembled box again.
cairo_surface_t* ShadowCoverages::assembleCoverage(const Laid& laid, const ViewSurface::PixelRect& region) {
    for (auto it = assembled_.begin(); it != assembled_.end(); ++it)
        if (it->key == laid.key && it->region == region) {
            std::rotate(it, it + 1, assembled_.end());
            return assembled_.back().surface.get();
        }
    const int width = region.x1 - region.x0, height = region.y1 - region.y0;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    if (stride <= 0) return nullptr;
    // The bytes of the box let go last are taken again.
    Assembled made;
    if (assembled_.size() >= keptAssembled) {
        Assembled& oldest = assembled_.front();
        // Its surface goes first: nothing may still read the bytes through it.
        cairo_surface_finish(oldest.surface.get());
        oldest.surface.reset();
        made.bytes = std::move(oldest.bytes);
        assembled_.erase(assembled_.begin());
    }
    made.bytes.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    cairo_surface_t* narrow = laid.coverage;
    cairo_surface_flush(narrow);
    const unsigned char* from = cairo_image_surface_get_data(narrow);
    const int fromStride = cairo_image_surface_get_stride(narrow);
    const int left = laid.left, kx = laid.kx, top = laid.top, ky = laid.ky;
    // The region's columns before the repeated run, along it and after it.
    const int runFrom = std::clamp(left, region.x0, region.x1), runTo = std::clamp(left + kx + 1, region.x0, region.x1);
    const auto before = static_cast<std::size_t>(runFrom - region.x0), along = static_cast<std::size_t>(runTo - runFrom),
               after = static_cast<std::size_t>(region.x1 - runTo);
    for (int y = region.y0; y < region.y1; ++y) {
        // Rows `top` to `top + ky` all read the narrow mask's row `top`, and later rows read `ky`
        // higher up. With `top` 25 and `ky` 173, rows 25 to 198 read row 25 and row 199 reads row
        // 26; the columns below follow the same rule.
        const int row = y < top ? y : y <= top + ky ? top : y - ky;
        const unsigned char* s = from + static_cast<std::ptrdiff_t>(row) * fromStride;
        unsigned char* d = made.bytes.data() + static_cast<std::ptrdiff_t>(y - region.y0) * stride;
        if (before) std::memcpy(d, s + region.x0, before);
        // The straight runs' crossing is the plainly filled middle, never read.
        if (along && (y < top || y > top + ky)) std::memset(d + before, s[left], along);
        if (after) std::memcpy(d + before + along, s + runTo - kx, after);
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(made.bytes.data(), CAIRO_FORMAT_A8, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    made.key = laid.key;
    made.region = region;
    made.surface.reset(surface);
    assembled_.push_back(std::move(made));
    return surface;
}

std::optional<ShadowCoverages::Laid> ShadowCoverages::prepare(cairo_t* cr, const ShadowRings& rings,
                                                               const ViewColor& colour, bool assemble) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const Rect& moved = rings.moved;
    const ViewShape& outline = rings.outline;
    const double reach = std::max(rings.radius, 0.0) / 2;
    // The box and the run arithmetic hold only for a scale and a move without turning or
    // mirroring, and laying a finished mask on equals drawing the rings only when blending over.
    const bool plain = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
                       std::isfinite(moved.minX()) && std::isfinite(moved.minY()) && std::isfinite(moved.maxX()) &&
                       std::isfinite(moved.maxY());
    // The rings reach half the radius beyond the outline. The edges are whole pixels with two to
    // spare, so the box can be shifted without changing how the outline falls on the pixels.
    const double x0 = std::floor(m.xx * (moved.minX() - reach) + m.x0) - 2;
    const double y0 = std::floor(m.yy * (moved.minY() - reach) + m.y0) - 2;
    const double x1 = std::ceil(m.xx * (moved.maxX() + reach) + m.x0) + 2;
    const double y1 = std::ceil(m.yy * (moved.maxY() + reach) + m.y0) + 2;
    if (!plain || !(x1 > x0 && y1 > y0) || (x1 - x0) * (y1 - y0) > maxPixels) return std::nullopt;

    const auto radii = outline.cornerRadii.value_or(std::array<double, 4>{});
    // Inside the outline less its corners every ring covers each pixel whole:
    // one coverage there, filled plainly; only the ring around it is masked.
    const double inset = outline.kind == ShapeKind::roundedRect
                             ? (outline.cornerRadii ? *std::max_element(radii.begin(), radii.end()) : outline.cornerRadius)
                             : std::min(moved.width(), moved.height()) / 2;
    const double ix0 = std::ceil(m.xx * (moved.minX() + inset) + m.x0) + 1, iy0 = std::ceil(m.yy * (moved.minY() + inset) + m.y0) + 1;
    const double ix1 = std::floor(m.xx * (moved.maxX() - inset) + m.x0) - 1, iy1 = std::floor(m.yy * (moved.maxY() - inset) + m.y0) - 1;
    const bool inner = outline.kind != ShapeKind::circle && std::isfinite(inset) && inset >= 0 && ix1 - ix0 >= 8 && iy1 - iy0 >= 8;

    // Between its corners every ring of a rounded rectangle is straight (each
    // corner's arcs end where the outline's does), so the columns [ix0, ix1)
    // hold alike coverage, and so do the rows [iy0, iy1): a shape narrower by
    // all of those columns but one and shorter by those rows but one, at the
    // same phases, has the same pieces around them.
    int kx = 0, ky = 0;
    Rect shape = moved;
    if (assemble && inner && outline.kind == ShapeKind::roundedRect && rings.radius >= 0) {
        // At scale 1, an outline from 0 to 200 with corners of 12 and a radius of 20 has `ix0` 13
        // and `ix1` 187, so `kx` is 173 and the shape drawn is 27 wide. Its box shrinks from 224
        // columns to 51, and the 174 alike columns come from one.
        kx = static_cast<int>(ix1 - ix0) - 1;
        ky = static_cast<int>(iy1 - iy0) - 1;
        shape.size = {moved.width() - kx / m.xx, moved.height() - ky / m.yy};
        // Only when its far edges land exactly those whole pixels nearer.
        if (m.xx * shape.maxX() + m.x0 != m.xx * moved.maxX() + m.x0 - kx ||
            m.yy * shape.maxY() + m.y0 != m.yy * moved.maxY() + m.y0 - ky) {
            kx = ky = 0;
            shape = moved;
        }
    }
    const int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
    const double corner = outline.cornerRadii ? -1 : outline.cornerRadius;
    // Keyed by what the rings' pixels depend on: the shape, its size, the
    // blur, the opacity, the scale and the phase of the outline in its pixel.
    const Key key{static_cast<double>(outline.kind), corner, radii[0], radii[1], radii[2], radii[3],
                  shape.width(), shape.height(), rings.radius, colour.alpha, m.xx, m.yy,
                  m.xx * moved.minX() + m.x0 - x0, m.yy * moved.minY() + m.y0 - y0, cairo_get_tolerance(cr)};
    // Red, green and blue are not in the key, since the mask holds coverage only: shadows that
    // differ in hue alone share one.
    cairo_surface_t* coverage = find(key);
    if (!coverage) {
        cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_A8, width - kx, height - ky);
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(made);
            return std::nullopt;
        }
        cairo_t* mc = cairo_create(made);
        // Only the translation changes, by whole pixels, so the box's corner falls on the mask's
        // first pixel and the edges are smoothed just as they would be in place.
        cairo_matrix_t local = m;
        local.x0 -= x0;
        local.y0 -= y0;
        cairo_set_matrix(mc, &local);
        cairo_set_tolerance(mc, cairo_get_tolerance(cr));
        cairo_set_antialias(mc, cairo_get_antialias(cr));
        ShadowRings narrow = rings;
        narrow.moved = shape;
        // The opacity goes into the mask here, which is why `draw` masks with an alpha of 1;
        // applying it there too would count it twice.
        narrow.fill(mc, ViewColor{0, 0, 0, colour.alpha});
        cairo_destroy(mc);
        cairo_surface_flush(made);
        coverage = keep(key, made);
    }
    const int left = inner ? static_cast<int>(ix0 - x0) : 0, top = inner ? static_cast<int>(iy0 - y0) : 0;
    // The plainly filled middle's coverage: any pixel of it, here where the runs cross.
    double whole = 0;
    if (inner) {
        cairo_surface_flush(coverage);
        const unsigned char* bytes = cairo_image_surface_get_data(coverage);
        const int stride = cairo_image_surface_get_stride(coverage);
        const std::ptrdiff_t x = kx || ky ? left : static_cast<std::ptrdiff_t>((ix0 + ix1) / 2 - x0);
        const std::ptrdiff_t y = kx || ky ? top : static_cast<std::ptrdiff_t>((iy0 + iy1) / 2 - y0);
        whole = bytes[y * stride + x] / 255.0;
    }
    // Shadows of several sizes can share one narrow mask, but an assembled box fits one size only,
    // so its key takes back the full width and height.
    Key wholeKey = key;
    wholeKey[6] = moved.width();
    wholeKey[7] = moved.height();
    return Laid{coverage, x0, y0, x1, y1, inner, ix0, iy0, ix1, iy1, whole, left, kx, top, ky, wholeKey};
}

// Draws nothing on `cr`, but may make and keep the mask that a later assembling `draw` of the same
// shadow finds.
std::optional<ShadowCoverages::Middle> ShadowCoverages::middle(cairo_t* cr, const ShadowRings& rings,
                                                               const ViewColor& colour) {
    const auto laid = prepare(cr, rings, colour, true);
    if (!laid || !laid->inner) return std::nullopt;
    // Keeps the conversions to int below in range; the inner box lies within the outer one, so
    // testing the outer is enough.
    constexpr double far = 1 << 30;
    if (!(laid->x0 > -far && laid->y0 > -far && laid->x1 < far && laid->y1 < far)) return std::nullopt;
    const auto pixels = [](double x0, double y0, double x1, double y1) {
        return ViewSurface::PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                      static_cast<int>(y1)};
    };
    return Middle{pixels(laid->x0, laid->y0, laid->x1, laid->y1), pixels(laid->ix0, laid->iy0, laid->ix1, laid->iy1),
                  laid->whole};
}

// False means that nothing was drawn and `cr` is as it was; true also covers a shadow wholly
// outside the clip.
bool ShadowCoverages::draw(cairo_t* cr, const ShadowRings& rings, const ViewColor& colour, bool assemble) {
    const auto laid = prepare(cr, rings, colour, assemble);
    if (!laid) return false;
    const auto& [narrow, x0, y0, x1, y1, inner, ix0, iy0, ix1, iy1, whole, left, kx, top, ky, key] = *laid;
    cairo_save(cr);
    // The boxes are in device pixels, so the caller's matrix must be out of the way, though only
    // after `prepare` has read it. The clip extents asked for below then come in the same pixels.
    cairo_identity_matrix(cr);
    cairo_surface_t* coverage = narrow;
    double mx = x0, my = y0;
    if (kx || ky) {
        // Only the box of the coverage the clip lets show is put together.
        double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        const auto within = [](double v, double from, double to) {
            return static_cast<int>(std::isnan(v) ? from : std::clamp(v, from, to));
        };
        const double width = x1 - x0, height = y1 - y0;
        const ViewSurface::PixelRect region{within(std::floor(cx0) - x0, 0, width), within(std::floor(cy0) - y0, 0, height),
                                            within(std::ceil(cx1) - x0, 0, width), within(std::ceil(cy1) - y0, 0, height)};
        if (region.empty()) {
            // None of it shows.
            cairo_restore(cr);
            return true;
        }
        coverage = assembleCoverage(*laid, region);
        if (!coverage) {
            cairo_restore(cr);
            return false;
        }
        mx += region.x0;
        my += region.y0;
    }
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, 1);
    if (inner) {
        cairo_save(cr);
        // Two nested rectangles under the even-odd rule leave just the frame between them. Both
        // lie on whole pixels, so each pixel is either masked or filled, and no seam shows between
        // the two; the inner restore lifts this clip before the middle is filled.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_rectangle(cr, ix0, iy0, ix1 - ix0, iy1 - iy0);
        cairo_clip(cr);
        cairo_mask_surface(cr, coverage, mx, my);
        cairo_restore(cr);
        cairo_rectangle(cr, ix0, iy0, ix1 - ix0, iy1 - iy0);
        cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, whole);
        cairo_fill(cr);
    } else {
        cairo_mask_surface(cr, coverage, mx, my);
    }
    cairo_restore(cr);
    return true;
}

}  // namespace kestrune
