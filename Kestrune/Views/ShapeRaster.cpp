#include "Kestrune/Views/ShapeRaster.hpp"

#include "Kestrune/Views/DirectTarget.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kestrune {

namespace {

constexpr double limit = 1 << 20;
/// Rows ahead whose pixels are fetched before they are laid on.
constexpr int ahead = 6;

/// Each channel of `x` times `a` / 255, rounded as pixman rounds.
std::uint32_t times(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

/// Each channel of `x` plus `y`, at most 255.
std::uint32_t plus(std::uint32_t x, std::uint32_t y) {
    std::uint32_t rb = (x & 0xff00ffu) + (y & 0xff00ffu);
    rb = (rb | (0x1000100u - ((rb >> 8) & 0xff00ffu))) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) + ((y >> 8) & 0xff00ffu);
    ag = (ag | (0x1000100u - ((ag >> 8) & 0xff00ffu))) & 0xff00ffu;
    return rb | ag << 8;
}

/// Four pixels' channels, and the same widened to sixteen bits.
using Channels = std::uint8_t __attribute__((vector_size(16)));
using Wide = std::uint16_t __attribute__((vector_size(32)));

/// `source` (premultiplied, its coverage applied) laid over `n` pixels.
/// No channel passes 255: a source's colour is at most its alpha.
void over(std::uint32_t* pixels, int n, std::uint32_t source) {
    const std::uint32_t rest = 255 - (source >> 24);
    if (rest == 0) {
        std::fill(pixels, pixels + n, source);
        return;
    }
    int i = 0;
    if (n >= 4) {
        const std::uint32_t four[4] = {source, source, source, source};
        Channels s;
        std::memcpy(&s, four, sizeof s);
        const Wide wideSource = __builtin_convertvector(s, Wide);
        const auto k = static_cast<std::uint16_t>(rest);
        // Over one value (a card's own fill under a tile's) every pixel
        // comes out the same: the first's, stored without laying it on.
        const std::uint64_t under = std::uint64_t{pixels[0]} * 0x100000001u;
        const std::uint64_t laid = std::uint64_t{plus(source, times(pixels[0], rest))} * 0x100000001u;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t halves[2];
            std::memcpy(halves, pixels + i, sizeof halves);
            if (halves[0] == under && halves[1] == under) {
                const std::uint64_t out[2] = {laid, laid};
                std::memcpy(pixels + i, out, sizeof out);
                continue;
            }
            Channels x;
            std::memcpy(&x, pixels + i, sizeof x);
            Wide w = __builtin_convertvector(x, Wide) * k + 128;
            w = (w + (w >> 8)) >> 8;
            x = __builtin_convertvector(w + wideSource, Channels);
            std::memcpy(pixels + i, &x, sizeof x);
        }
    }
    for (; i < n; ++i) pixels[i] = plus(source, times(pixels[i], rest));
}

/// A colour channel as Cairo hands it to pixman: sixteen bits, the top eight kept.
std::uint32_t channel(double v) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * 65535.0 + 0.5)) >> 8; }

bool finiteOutline(const ShapeRaster::Outline& o) {
    const auto within = [](double v) { return v > -limit && v < limit; };
    return within(o.x0) && within(o.y0) && within(o.x1) && within(o.y1) &&
           std::all_of(o.radii.begin(), o.radii.end(), [&](double r) { return within(r); });
}

/// The columns of row `py` whose coverage by `o` is measured pixel by
/// pixel: its edges, and where the row crosses a corner's arc (the pixels
/// whose middles lie within half a pixel of it: past them the arc covers
/// all or nothing). Between them the row's coverage is one value.
int measuredColumns(const ShapeRaster::Outline& o, int py, std::array<std::pair<int, int>, 4>& out) {
    if (py + 1 <= o.y0 || py >= o.y1) return 0;
    const auto& r = o.radii;
    const double cy = py + 0.5;
    int count = 0;
    out[static_cast<std::size_t>(count++)] = {static_cast<int>(std::floor(o.x0)), static_cast<int>(std::floor(o.x0)) + 1};
    out[static_cast<std::size_t>(count++)] = {static_cast<int>(std::floor(o.x1)), static_cast<int>(std::floor(o.x1)) + 1};
    // The columns whose middles lie within half a pixel of an arc centred
    // at (ax, ay), on its left (−1) or right (+1).
    const auto arc = [&](double radius, double ax, double ay, double side, std::pair<int, int>& columns) {
        const double dy = cy - ay;
        const double far = std::sqrt(std::max(0.0, (radius + 0.5) * (radius + 0.5) - dy * dy));
        const double near = std::sqrt(std::max(0.0, (radius - 0.5) * (radius - 0.5) - dy * dy));
        // Middles from a to b: the pixels from a − ½ to b − ½.
        const double a = ax + side * far, b = ax + side * near;
        const int from = static_cast<int>(std::floor(std::min(a, b) - 0.5));
        const int to = static_cast<int>(std::floor(std::max(a, b) - 0.5)) + 1;
        columns = {std::min(columns.first, from), std::max(columns.second, to)};
    };
    std::pair<int, int> left{1 << 30, -(1 << 30)}, right = left;
    if (r[0] > 0 && cy < o.y0 + r[0]) arc(r[0], o.x0 + r[0], o.y0 + r[0], -1, left);
    if (r[3] > 0 && cy > o.y1 - r[3]) arc(r[3], o.x0 + r[3], o.y1 - r[3], -1, left);
    if (r[1] > 0 && cy < o.y0 + r[1]) arc(r[1], o.x1 - r[1], o.y0 + r[1], 1, right);
    if (r[2] > 0 && cy > o.y1 - r[2]) arc(r[2], o.x1 - r[2], o.y1 - r[2], 1, right);
    if (left.first < left.second) out[static_cast<std::size_t>(count++)] = left;
    if (right.first < right.second) out[static_cast<std::size_t>(count++)] = right;
    return count;
}

/// How row `py` meets `o`: 0 above or below it, 1 along its straight
/// sides alone, wholly inside its height; −1 otherwise (across an edge or a corner).
int rowKind(const ShapeRaster::Outline& o, int py) {
    if (py + 1 <= o.y0 || py >= o.y1) return 0;
    const double cy = py + 0.5;
    const auto& r = o.radii;
    return py >= o.y0 && py + 1 <= o.y1 && cy >= o.y0 + std::max(r[0], r[1]) && cy <= o.y1 - std::max(r[2], r[3])
               ? 1
               : -1;
}

struct Span {
    int from = 0, to = 0;
    std::uint32_t source = 0;
};

/// Row `py`'s spans between `x0` and `x1`: one for each run of one coverage
/// (see measuredColumns), none where nothing is covered.
template <typename Coverage>
void planRow(const std::array<const ShapeRaster::Outline*, 3>& outlines, int py, int x0, int x1,
             std::uint32_t source, const Coverage& coverage, std::vector<Span>& spans) {
    std::array<std::pair<int, int>, 12> measured;
    std::size_t count = 0;
    std::array<std::pair<int, int>, 4> columns;
    for (const ShapeRaster::Outline* o : outlines) {
        if (!o) continue;
        const int n = measuredColumns(*o, py, columns);
        for (int k = 0; k < n; ++k) measured[count++] = columns[static_cast<std::size_t>(k)];
    }
    std::sort(measured.begin(), measured.begin() + static_cast<std::ptrdiff_t>(count));
    int px = x0;
    const auto add = [&](int to, std::uint32_t c) {
        if (c == 0) return;
        const std::uint32_t laid = times(source, c);
        if (!spans.empty() && spans.back().to == px && spans.back().source == laid) spans.back().to = to;
        else spans.push_back({px, to, laid});
    };
    const auto run = [&](int to) {
        to = std::min(to, x1);
        if (px >= to) return;
        add(to, coverage(px, py));
        px = to;
    };
    for (std::size_t k = 0; k < count; ++k) {
        run(measured[k].first);
        for (const int to = std::min(measured[k].second, x1); px < to; ++px) add(px + 1, coverage(px, py));
    }
    run(x1);
}

}  // namespace

std::optional<ShapeRaster::Outline> ShapeRaster::Outline::of(const ViewShape& shape, const Rect& frame) {
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    if (!(std::isfinite(x) && std::isfinite(y) && w >= 0 && h >= 0 && std::isfinite(w) && std::isfinite(h)))
        return std::nullopt;
    const double half = std::min(w, h) / 2;
    switch (shape.kind) {
        case ShapeKind::capsule: return Outline{x, y, x + w, y + h, {half, half, half, half}};
        case ShapeKind::circle:
            return Outline{frame.midX() - half, frame.midY() - half, frame.midX() + half, frame.midY() + half,
                           {half, half, half, half}};
        case ShapeKind::roundedRect: {
            Outline o{x, y, x + w, y + h, {}};
            if (shape.cornerRadii) {
                for (std::size_t i = 0; i < 4; ++i) {
                    const double r = (*shape.cornerRadii)[i];
                    o.radii[i] = std::isfinite(r) ? std::clamp(r, 0.0, half) : 0.0;
                }
            } else {
                if (std::isnan(shape.cornerRadius)) return std::nullopt;
                o.radii.fill(std::clamp(shape.cornerRadius, 0.0, half));
            }
            return o;
        }
    }
    return std::nullopt;
}

double ShapeRaster::Outline::coverage(int px, int py) const {
    const double across = std::min(px + 1.0, x1) - std::max(static_cast<double>(px), x0);
    const double down = std::min(py + 1.0, y1) - std::max(static_cast<double>(py), y0);
    if (!(across > 0 && down > 0)) return 0;
    double covered = std::min(across, 1.0) * std::min(down, 1.0);
    // In a corner, the share inside its arc, told by the pixel's middle's
    // distance from it.
    const double cx = px + 0.5, cy = py + 0.5;
    const auto arc = [&](double r, double ax, double ay) {
        const double squared = (cx - ax) * (cx - ax) + (cy - ay) * (cy - ay);
        if (squared >= (r + 0.5) * (r + 0.5)) covered = 0;
        else if (r > 0.5 && squared <= (r - 0.5) * (r - 0.5)) return;
        else covered = std::min(covered, std::clamp(r - std::sqrt(squared) + 0.5, 0.0, 1.0));
    };
    if (radii[0] > 0 && cx < x0 + radii[0] && cy < y0 + radii[0]) arc(radii[0], x0 + radii[0], y0 + radii[0]);
    else if (radii[1] > 0 && cx > x1 - radii[1] && cy < y0 + radii[1]) arc(radii[1], x1 - radii[1], y0 + radii[1]);
    else if (radii[2] > 0 && cx > x1 - radii[2] && cy > y1 - radii[2]) arc(radii[2], x1 - radii[2], y1 - radii[2]);
    else if (radii[3] > 0 && cx < x0 + radii[3] && cy > y1 - radii[3]) arc(radii[3], x0 + radii[3], y1 - radii[3]);
    return covered;
}

bool ShapeRaster::fill(cairo_t* cr, const ViewShape& shape, const Rect& frame, const ViewColor& colour,
                       double opacity, const Clip* clip) {
    const auto outline = Outline::of(shape, frame);
    return outline && paint(cr, *outline, std::nullopt, clip, colour, opacity);
}

bool ShapeRaster::stroke(cairo_t* cr, const ViewShape& shape, const Rect& inset, double width, const ViewColor& colour,
                         double opacity, const Clip* clip) {
    if (!(width > 0 && width < limit) || !shape.dash.empty() || cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER)
        return false;
    const auto path = Outline::of(shape, inset);
    // A path with no inside (a border as wide as its frame) is Cairo's own.
    if (!path || !(path->x1 > path->x0 && path->y1 > path->y0)) return false;
    const double half = width / 2;
    // The stroke's outer edge: a corner's arc grown by half the width, a
    // square corner mitred square; its inner edge the arc shrunk.
    Outline outer{path->x0 - half, path->y0 - half, path->x1 + half, path->y1 + half, {}};
    Outline inner{path->x0 + half, path->y0 + half, path->x1 - half, path->y1 - half, {}};
    for (std::size_t i = 0; i < 4; ++i) {
        const double r = path->radii[i];
        outer.radii[i] = r > 0 ? r + half : 0;
        inner.radii[i] = std::max(0.0, r - half);
    }
    const bool hollow = inner.x1 > inner.x0 && inner.y1 > inner.y0;
    return paint(cr, outer, hollow ? std::optional<Outline>(inner) : std::nullopt, clip, colour, opacity);
}

bool ShapeRaster::paint(cairo_t* cr, const Outline& outer, const std::optional<Outline>& hole, const Clip* clip,
                        const ViewColor& colour, double opacity) {
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE) return false;
    const double alpha = colour.alpha * opacity;
    if (!(alpha >= 0 && alpha <= 1) || !(colour.red >= 0 && colour.red <= 1) ||
        !(colour.green >= 0 && colour.green <= 1) || !(colour.blue >= 0 && colour.blue <= 1))
        return false;
    const auto direct = directTarget(cr);
    if (!direct) return false;
    const cairo_matrix_t& m = direct->matrix;
    // Round corners stay round only under one scale along both axes.
    if (m.xx != m.yy) return false;
    const auto toPixels = [&](const Outline& o) {
        Outline p{m.xx * o.x0 + m.x0 + direct->offsetX, m.yy * o.y0 + m.y0 + direct->offsetY,
                  m.xx * o.x1 + m.x0 + direct->offsetX, m.yy * o.y1 + m.y0 + direct->offsetY, {}};
        for (std::size_t i = 0; i < 4; ++i) p.radii[i] = o.radii[i] * m.xx;
        return p;
    };
    const Outline shape = toPixels(outer);
    std::optional<Outline> cut;
    if (hole) cut = toPixels(*hole);
    std::optional<Outline> within;
    if (clip) {
        const auto clipOutline = Outline::of(clip->shape, clip->frame);
        if (!clipOutline) return false;
        within = toPixels(*clipOutline);
    }
    if (!finiteOutline(shape) || (cut && !finiteOutline(*cut)) || (within && !finiteOutline(*within))) return false;
    // A clip of the shape's own outline (a tile's fill and border under the
    // tile's clip) takes nothing from it.
    if (within) {
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        bool same = near(within->x0, shape.x0) && near(within->y0, shape.y0) && near(within->x1, shape.x1) &&
                    near(within->y1, shape.y1);
        for (std::size_t i = 0; i < 4; ++i) same = same && near(within->radii[i], shape.radii[i]);
        if (same) within.reset();
    }

    // The clip applied already must be whole pixels: boxes the shape is drawn within.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool boxes = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; boxes && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        boxes = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                r.height == std::floor(r.height) && std::abs(r.x) < limit && std::abs(r.y) < limit &&
                r.width < limit && r.height < limit;
    }
    if (!boxes) {
        cairo_rectangle_list_destroy(list);
        return false;
    }

    const std::uint32_t source = channel(alpha) << 24 | channel(colour.red * alpha) << 16 |
                                 channel(colour.green * alpha) << 8 | channel(colour.blue * alpha);
    cairo_surface_t* target = direct->surface;
    cairo_surface_flush(target);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
    const int stride = cairo_image_surface_get_stride(target) / 4;
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const auto coverage = [&](int px, int py) {
        double c = shape.coverage(px, py);
        if (cut && c > 0) c = std::max(0.0, c - cut->coverage(px, py));
        // Cairo draws the shape and the clip met as one outline: along an
        // edge they share, the lesser share, not the two multiplied.
        if (within && c > 0) c = std::min(c, within->coverage(px, py));
        return static_cast<std::uint32_t>(c * 255 + 0.5);
    };
    // The pixels the shape (within its clip) may touch.
    int x0 = static_cast<int>(std::floor(shape.x0)), y0 = static_cast<int>(std::floor(shape.y0));
    int x1 = static_cast<int>(std::ceil(shape.x1)), y1 = static_cast<int>(std::ceil(shape.y1));
    if (within) {
        x0 = std::max(x0, static_cast<int>(std::floor(within->x0)));
        y0 = std::max(y0, static_cast<int>(std::floor(within->y0)));
        x1 = std::min(x1, static_cast<int>(std::ceil(within->x1)));
        y1 = std::min(y1, static_cast<int>(std::ceil(within->y1)));
    }
    const std::array<const Outline*, 3> outlines{&shape, cut ? &*cut : nullptr, within ? &*within : nullptr};
    bool drawn = false;
    for (int i = 0; source >> 24 && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        const int bx0 = std::max({x0, 0, static_cast<int>(r.x + direct->offsetX)});
        const int by0 = std::max({y0, 0, static_cast<int>(r.y + direct->offsetY)});
        const int bx1 = std::min({x1, width, static_cast<int>(r.x + r.width + direct->offsetX)});
        const int by1 = std::min({y1, height, static_cast<int>(r.y + r.height + direct->offsetY)});
        // A row's spans of one coverage, its source laid on at that coverage.
        thread_local std::vector<Span> spans;
        int planned = -1;
        for (int py = by0; py < by1; ++py) {
            // Rows that cross no corner and no edge of any outline but along
            // their length are alike: the spans planned for one serve the next.
            int kind = 0;
            for (const Outline* o : outlines) {
                if (!o) continue;
                const int k = rowKind(*o, py);
                kind = k < 0 || kind < 0 ? -1 : kind * 3 + k;
            }
            if (kind < 0 || kind != planned) {
                spans.clear();
                planRow(outlines, py, bx0, bx1, source, coverage, spans);
                planned = kind;
            }
            std::uint32_t* row = data + static_cast<std::ptrdiff_t>(py) * stride;
            // Rows lie far apart, too far for the processor to fetch the
            // next row's pixels ahead of time: the spans' starts a few rows
            // down are asked for now (a border's sides are a pixel or two
            // of every row, each in a line of its own).
            if (py + ahead < by1)
                for (const Span& span : spans) __builtin_prefetch(row + ahead * stride + span.from, 1);
            for (const Span& span : spans) over(row + span.from, span.to - span.from, span.source);
            drawn = drawn || !spans.empty();
        }
    }
    cairo_rectangle_list_destroy(list);
    if (drawn) cairo_surface_mark_dirty(target);
    return true;
}

}  // namespace kestrune
