#include "Kestrune/Views/FadeBands.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrune {

namespace {

/// Pixman's product of four 8-bit channels and one 8-bit factor, rounded as it rounds.
inline std::uint32_t fadeMultiply(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((x >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

/// Pixman's saturating sum of four 8-bit channels.
inline std::uint32_t fadeAdd(std::uint32_t x, std::uint32_t y) {
    std::uint32_t rb = (x & 0x00ff00ffu) + (y & 0x00ff00ffu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    std::uint32_t ag = ((x >> 8) & 0x00ff00ffu) + ((y >> 8) & 0x00ff00ffu);
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

/// A row mixed at one `k`: each pixel `d` becomes d × (255 − k) plus `u` × k,
/// each product rounded as pixman rounds it, their sum saturated.
void fadeMixRow(std::uint32_t* d, const std::uint32_t* u, int width, std::uint32_t k) {
    int x = 0;
#if defined(__SSE2__)
    // Eight channels a lane set: (t + 128) × 257 >> 16 is pixman's rounding of t / 255.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), scale = _mm_set1_epi16(0x0101);
    const __m128i cut = _mm_set1_epi16(static_cast<short>(255 - k)), back = _mm_set1_epi16(static_cast<short>(k));
    const auto times = [&](__m128i channels, __m128i by) {
        return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(channels, by), half), scale);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i uv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x));
        const __m128i lo = _mm_add_epi16(times(_mm_unpacklo_epi8(dv, zero), cut), times(_mm_unpacklo_epi8(uv, zero), back));
        const __m128i hi = _mm_add_epi16(times(_mm_unpackhi_epi8(dv, zero), cut), times(_mm_unpackhi_epi8(uv, zero), back));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < width; ++x) d[x] = fadeAdd(fadeMultiply(d[x], 255 - k), fadeMultiply(u[x], k));
}

/// Whether the clip of `cr` is boxes, one of which holds `band` (device pixels).
bool fadeClipHolds(cairo_t* cr, const ViewSurface::PixelRect& band) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool holds = clip->status == CAIRO_STATUS_SUCCESS &&
                 std::any_of(clip->rectangles, clip->rectangles + clip->num_rectangles, [&](const cairo_rectangle_t& r) {
                     return r.x <= band.x0 && r.y <= band.y0 && r.x + r.width >= band.x1 && r.y + r.height >= band.y1;
                 });
    cairo_rectangle_list_destroy(clip);
    return holds;
}

/// The fade's alpha along its axis over the band, as Cairo renders its coverage.
bool fadeAlphas(cairo_pattern_t* keep, const ViewSurface::PixelRect& band, bool horizontal,
                std::vector<std::uint8_t>& out) {
    const int w = horizontal ? band.x1 - band.x0 : 1, h = horizontal ? 1 : band.y1 - band.y0;
    std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> line(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    if (cairo_surface_status(line.get()) != CAIRO_STATUS_SUCCESS) return false;
    // Its pixels at the band's device places: the gradient is met at the same points.
    cairo_surface_set_device_offset(line.get(), -band.x0, -band.y0);
    cairo_t* lc = cairo_create(line.get());
    cairo_set_operator(lc, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(lc, keep);
    cairo_paint(lc);
    cairo_destroy(lc);
    cairo_surface_flush(line.get());
    const unsigned char* data = cairo_image_surface_get_data(line.get());
    const int stride = cairo_image_surface_get_stride(line.get());
    out.resize(static_cast<std::size_t>(horizontal ? w : h));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = horizontal ? data[i] : data[static_cast<std::ptrdiff_t>(i) * stride];
    return true;
}

}  // namespace

void mixFadeBand(cairo_t* cr, const DirectTarget& target, const ViewSurface::PixelRect& band, cairo_surface_t* under,
                 cairo_pattern_t* keep, bool horizontal, bool viaCairo) {
    if (band.empty()) return;
    std::vector<std::uint8_t> alphas;
    if (viaCairo || !fadeClipHolds(cr, band) || !fadeAlphas(keep, band, horizontal, alphas)) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
        cairo_clip(cr);
        cairo_set_source_surface(cr, under, band.x0, band.y0);
        cairo_mask(cr, keep);
        cairo_restore(cr);
        return;
    }
    cairo_surface_flush(target.surface);
    cairo_surface_flush(under);
    unsigned char* data = cairo_image_surface_get_data(target.surface);
    const int stride = cairo_image_surface_get_stride(target.surface);
    const unsigned char* kept = cairo_image_surface_get_data(under);
    const int keptStride = cairo_image_surface_get_stride(under);
    const int px = band.x0 + static_cast<int>(target.offsetX), py = band.y0 + static_cast<int>(target.offsetY);
    const int width = band.x1 - band.x0;
    for (int row = 0; row < band.y1 - band.y0; ++row) {
        auto* d = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(py + row) * stride) + px;
        const auto* u = reinterpret_cast<const std::uint32_t*>(kept + static_cast<std::ptrdiff_t>(row) * keptStride);
        if (!horizontal) {
            // Cut out by 1 − k, what it held added back at k: all of it at 255, none at 0.
            const std::uint32_t k = alphas[static_cast<std::size_t>(row)];
            if (k == 0) continue;
            if (k == 255) {
                std::memcpy(d, u, static_cast<std::size_t>(width) * 4);
                continue;
            }
            fadeMixRow(d, u, width, k);
        } else {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t k = alphas[static_cast<std::size_t>(x)];
                d[x] = fadeAdd(fadeMultiply(d[x], 255 - k), fadeMultiply(u[x], k));
            }
        }
    }
    cairo_surface_mark_dirty(target.surface);
}

}  // namespace kestrune
