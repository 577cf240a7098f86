#include "Kestrune/Views/StrokeMasks.hpp"

#include "Kestrune/Views/ViewShapePath.hpp"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace kestrune {

StrokeMasks& StrokeMasks::shared() {
    thread_local StrokeMasks masks;
    return masks;
}

bool StrokeMasks::stroke(cairo_t* cr, const ViewShape& shape, const Rect& inset, double alpha,
                         const std::function<void(cairo_t*)>& path, const Clip* clip) {
    const double width = shape.strokeWidth, miter = cairo_get_miter_limit(cr);
    const cairo_line_join_t join = cairo_get_line_join(cr);
    const cairo_line_cap_t cap = cairo_get_line_cap(cr);
    return composite(cr, shape, inset, alpha, width, maxPixels, [&](cairo_t* mc, const Rect& frame) {
        cairo_set_miter_limit(mc, miter);
        cairo_set_line_join(mc, join);
        cairo_set_line_cap(mc, cap);
        cairo_set_line_width(mc, width);
        if (frame == inset) path(mc);
        else shapePath(mc, shape, frame);
        cairo_stroke(mc);
    }, clip);
}

bool StrokeMasks::fill(cairo_t* cr, const ViewShape& shape, const Rect& frame, double alpha,
                       const std::function<void(cairo_t*)>& path, const Clip* clip) {
    if (cairo_get_fill_rule(cr) != CAIRO_FILL_RULE_WINDING) return false;
    return composite(cr, shape, frame, alpha, 0, maxFillPixels, [&](cairo_t* mc, const Rect& outline) {
        if (outline == frame) path(mc);
        else shapePath(mc, shape, outline);
        cairo_fill(mc);
    }, clip);
}

std::optional<DirectTarget> directTarget(cairo_t* cr) {
    DirectTarget direct;
    direct.surface = cairo_get_group_target(cr);
    if (cairo_surface_get_type(direct.surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(direct.surface) != CAIRO_FORMAT_ARGB32)
        return std::nullopt;
    double sx = 0, sy = 0;
    cairo_surface_get_device_scale(direct.surface, &sx, &sy);
    cairo_surface_get_device_offset(direct.surface, &direct.offsetX, &direct.offsetY);
    if (sx != 1 || sy != 1 || direct.offsetX != std::floor(direct.offsetX) ||
        direct.offsetY != std::floor(direct.offsetY))
        return std::nullopt;
    cairo_get_matrix(cr, &direct.matrix);
    const cairo_matrix_t& m = direct.matrix;
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return std::nullopt;
    return direct;
}

bool StrokeMasks::composite(cairo_t* cr, const ViewShape& shape, const Rect& outline, double alpha,
                            double strokeWidth, double mostPixels, const Paint& paint, const Clip* clip) {
    if (!(alpha > 0 && alpha < 0.99) || !shape.dash.empty() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
        return false;
    const auto direct = directTarget(cr);
    if (!direct) return false;
    cairo_surface_t* target = direct->surface;
    const double ox = direct->offsetX, oy = direct->offsetY;
    const cairo_matrix_t& m = direct->matrix;
    const auto box = coverageBox(outline, strokeWidth, m, target, ox, oy);
    if (!(box[0] >= -limit && box[1] >= -limit && box[2] <= limit && box[3] <= limit && box[2] > box[0] &&
          box[3] > box[1]) ||
        (box[2] - box[0]) * (box[3] - box[1]) > mostPixels)
        return false;
    const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    if (!clipHolds(cr, m, x0, y0, x1, y1)) return false;

    Key key = keyOf(cr, shape, outline, strokeWidth, clip, m, ox, oy);
    if (key.overflowed) return false;
    const Mask* mask = nullptr;
    if (const auto found = masks_.find(key); found != masks_.end()) mask = &found->second;
    for (auto it = assembled_.begin(); !mask && it != assembled_.end(); ++it)
        if (it->first == key) {
            std::rotate(it, it + 1, assembled_.end());
            mask = &assembled_.back().second;
        }
    const int bx0 = static_cast<int>(x0), by0 = static_cast<int>(y0), bx1 = static_cast<int>(x1),
              by1 = static_cast<int>(y1);
    if (!mask) mask = assemble(cr, target, m, ox, oy, shape, outline, strokeWidth, paint, clip, bx0, by0, bx1, by1, key);
    if (!mask) mask = keptOrRasterised(cr, target, m, paint, outline, clip, bx0, by0, bx1, by1, std::move(key));
    if (!mask) return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Whole-pixel boxes: a clip of them composites the same pixels, and
    // where the coverage is empty the target is left as it is either way.
    for (const Rect& covered : mask->covered)
        cairo_rectangle(cr, mask->x + covered.minX(), mask->y + covered.minY(), covered.width(), covered.height());
    cairo_clip(cr);
    cairo_mask_surface(cr, mask->coverage.get(), mask->x, mask->y);
    cairo_restore(cr);
    return true;
}

StrokeMasks::Key StrokeMasks::keyOf(cairo_t* cr, const ViewShape& shape, const Rect& outline, double strokeWidth,
                                    const Clip* clip, const cairo_matrix_t& m, double ox, double oy) {
    Key key;
    key.appendShape(shape);
    // With a clip or without, the keys differ in length.
    if (clip) {
        key.appendShape(clip->shape);
        for (double v : {clip->frame.minX(), clip->frame.minY(), clip->frame.width(), clip->frame.height()})
            key.append(v);
    }
    // A fill is keyed by its width of 0, which no stroke has.
    for (double v : {outline.minX(), outline.minY(), outline.width(), outline.height(), strokeWidth, m.xx, m.yy,
                     m.x0, m.y0, ox, oy, cairo_get_tolerance(cr), cairo_get_miter_limit(cr),
                     static_cast<double>(cairo_get_line_join(cr)), static_cast<double>(cairo_get_line_cap(cr))})
        key.append(v);
    return key;
}

const StrokeMasks::Mask* StrokeMasks::keptOrRasterised(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m,
                                                       const Paint& paint, const Rect& outline, const Clip* clip,
                                                       int x0, int y0, int x1, int y1, Key key) {
    if (const auto found = masks_.find(key); found != masks_.end()) return &found->second;
    const auto size = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
    if (bytes_ + size > maxBytes) {
        masks_.clear();
        bytes_ = 0;
    }
    cairo_surface_t* coverage = rasterise(cr, target, m, paint, outline, clip, x0, y0, x1, y1);
    if (!coverage) return nullptr;
    bytes_ += static_cast<std::size_t>(cairo_image_surface_get_stride(coverage)) * static_cast<std::size_t>(y1 - y0);
    Mask mask{{}, std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>(coverage), static_cast<double>(x0),
              static_cast<double>(y0), coveredBoxes(coverage)};
    return &masks_.emplace(std::move(key), std::move(mask)).first->second;
}

namespace {

/// A rounded rectangle's largest corner radius, or none when it is no
/// rounded rectangle or a radius is not a plain length.
std::optional<double> strokeMaskRadius(const ViewShape& shape) {
    if (shape.kind != ShapeKind::roundedRect) return std::nullopt;
    const std::array<double, 4> radii = shape.cornerRadii.value_or(std::array<double, 4>{
        shape.cornerRadius, shape.cornerRadius, shape.cornerRadius, shape.cornerRadius});
    for (double r : radii)
        if (!(std::isfinite(r) && r >= 0)) return std::nullopt;
    return *std::max_element(radii.begin(), radii.end());
}

/// Whether `narrow`, a narrower `wide` at the same place (or at the same
/// far edge when `trailing`), draws those corners of `shape` from the same
/// numbers, with no corner radius clamped in either.
bool strokeMaskNarrowsExactly(const ViewShape& shape, const Rect& wide, const Rect& narrow, bool trailing) {
    const std::array<double, 4> radii = shape.cornerRadii.value_or(std::array<double, 4>{
        shape.cornerRadius, shape.cornerRadius, shape.cornerRadius, shape.cornerRadius});
    const double half = std::min(narrow.width(), narrow.height()) / 2;
    for (double r : radii)
        if (r > half) return false;
    // The path takes the far edge as its origin plus its width.
    if (trailing) return narrow.origin.x + narrow.size.width == wide.origin.x + wide.size.width;
    return narrow.origin.x == wide.origin.x;
}

}  // namespace

std::array<double, 4> StrokeMasks::coverageBox(const Rect& outline, double strokeWidth, const cairo_matrix_t& m,
                                               cairo_surface_t* target, double ox, double oy) {
    // The pixels the shape may touch, two past its outline (a stroke's half width out).
    const double half = strokeWidth / 2;
    const Rect outer{outline.minX() - half, outline.minY() - half, outline.width() + strokeWidth,
                     outline.height() + strokeWidth};
    // The coverage is rasterised on a surface with the target's edges, so
    // the box may stop at them: a border along the panel's edge is taken too.
    return {std::max(std::floor(m.xx * outer.minX() + m.x0) - 2, -ox),
            std::max(std::floor(m.yy * outer.minY() + m.y0) - 2, -oy),
            std::min(std::ceil(m.xx * outer.maxX() + m.x0) + 2, cairo_image_surface_get_width(target) - ox),
            std::min(std::ceil(m.yy * outer.maxY() + m.y0) + 2, cairo_image_surface_get_height(target) - oy)};
}

const StrokeMasks::Mask* StrokeMasks::assemble(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m,
                                               double ox, double oy, const ViewShape& shape, const Rect& outline,
                                               double strokeWidth, const Paint& paint, const Clip* clip, int x0,
                                               int y0, int x1, int y1, const Key& key) {
    // Two slim shapes cost more than a tile's whole box: only a wide box is assembled.
    if (static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0) < minAssembledPixels) return nullptr;
    const auto radius = strokeMaskRadius(shape);
    const auto clipRadius = clip ? strokeMaskRadius(clip->shape) : std::optional<double>(0);
    if (!radius || !clipRadius) return nullptr;
    // Between the corners of the shape and of its clip every column of the
    // box crosses the same straight edges: the device columns [ix0, ix1),
    // one pixel clear of the arcs.
    const double half = strokeWidth / 2;
    double lx = m.xx * (outline.minX() + *radius + half) + m.x0, rx = m.xx * (outline.maxX() - *radius - half) + m.x0;
    if (clip) {
        lx = std::max(lx, m.xx * (clip->frame.minX() + *clipRadius) + m.x0);
        rx = std::min(rx, m.xx * (clip->frame.maxX() - *clipRadius) + m.x0);
    }
    if (!(std::isfinite(lx) && std::isfinite(rx))) return nullptr;
    const double ix0 = std::max(std::ceil(lx) + 1, static_cast<double>(x0));
    const double ix1 = std::min(std::floor(rx) - 1, static_cast<double>(x1));
    // Fewer than eight such columns save too little to be worth assembling.
    if (!(ix1 - ix0 >= 8)) return nullptr;
    const int kx = static_cast<int>(ix1 - ix0) - 1;
    const double less = kx / m.xx;
    // The leading corners come from a narrower shape at the same place, the
    // trailing ones from one at the same far edge: each corner is drawn from
    // the very numbers the whole shape's is (a shape moved by whole pixels
    // rounds a rare point a step apart), and the columns between them alike.
    const auto narrowed = [&](const Rect& r, bool trailing) {
        return trailing ? Rect{r.minX() + less, r.minY(), r.width() - less, r.height()}
                        : Rect{r.minX(), r.minY(), r.width() - less, r.height()};
    };
    std::array<const Mask*, 2> parts{};
    for (const bool trailing : {false, true}) {
        const Rect narrow = narrowed(outline, trailing);
        if (!strokeMaskNarrowsExactly(shape, outline, narrow, trailing)) return nullptr;
        std::optional<Clip> narrowClip;
        if (clip) {
            const Rect frame = narrowed(clip->frame, trailing);
            if (!strokeMaskNarrowsExactly(clip->shape, clip->frame, frame, trailing)) return nullptr;
            narrowClip.emplace(
                Clip{clip->shape, frame, [&clipShape = clip->shape, frame](cairo_t* mc) { shapePath(mc, clipShape, frame); }});
        }
        // Its box must be this one's less those columns, at the same side, not cut by the target's edges.
        const auto box = coverageBox(narrow, strokeWidth, m, target, ox, oy);
        if (box[0] != (trailing ? x0 + kx : x0) || box[1] != y0 || box[2] != (trailing ? x1 : x1 - kx) || box[3] != y1)
            return nullptr;
        Key narrowKey = keyOf(cr, shape, narrow, strokeWidth, narrowClip ? &*narrowClip : nullptr, m, ox, oy);
        if (narrowKey.overflowed) return nullptr;
        parts[trailing] = keptOrRasterised(cr, target, m, paint, narrow, narrowClip ? &*narrowClip : nullptr,
                                           static_cast<int>(box[0]), y0, static_cast<int>(box[2]), y1,
                                           std::move(narrowKey));
        if (!parts[trailing]) return nullptr;
    }

    const int width = x1 - x0, height = y1 - y0;
    const int left = static_cast<int>(ix0) - x0;
    const int toStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    if (toStride <= 0) return nullptr;
    // Every byte is written below: the bytes of the coverage let go last are
    // taken again, not a cleared block of a card's megabytes at each size.
    std::vector<unsigned char> bytes;
    if (assembled_.size() >= keptAssembled) {
        bytes = std::move(assembled_.front().second.bytes);
        assembled_.erase(assembled_.begin());
    }
    bytes.resize(static_cast<std::size_t>(toStride) * static_cast<std::size_t>(height));
    cairo_surface_t* coverage = cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_A8, width, height, toStride);
    if (cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(coverage);
        return nullptr;
    }
    cairo_surface_t* leading = parts[0]->coverage.get();
    cairo_surface_t* trailing = parts[1]->coverage.get();
    cairo_surface_flush(leading);
    cairo_surface_flush(trailing);
    const unsigned char* lead = cairo_image_surface_get_data(leading);
    const unsigned char* trail = cairo_image_surface_get_data(trailing);
    const int leadStride = cairo_image_surface_get_stride(leading), trailStride = cairo_image_surface_get_stride(trailing);
    const auto tail = static_cast<std::size_t>(width - left - kx - 1);
    for (int y = 0; y < height; ++y) {
        const unsigned char* l = lead + static_cast<std::ptrdiff_t>(y) * leadStride;
        const unsigned char* t = trail + static_cast<std::ptrdiff_t>(y) * trailStride;
        unsigned char* d = bytes.data() + static_cast<std::ptrdiff_t>(y) * toStride;
        std::memcpy(d, l, static_cast<std::size_t>(left));
        std::memset(d + left, l[left], static_cast<std::size_t>(kx) + 1);
        std::memcpy(d + left + kx + 1, t + left + 1, tail);
    }
    cairo_surface_mark_dirty(coverage);
    // The leading part's boxes up to the repeated column, stretched across
    // it, and the trailing part's beyond it.
    Mask mask{std::move(bytes), std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>(coverage),
              static_cast<double>(x0), static_cast<double>(y0), {}};
    for (const Rect& r : parts[0]->covered)
        if (r.minX() <= left)
            mask.covered.push_back(
                Rect{r.minX(), r.minY(), (r.maxX() <= left ? r.maxX() : left + kx + 1) - r.minX(), r.height()});
    for (const Rect& r : parts[1]->covered)
        if (r.maxX() > left + 1) {
            const double from = std::max(r.minX(), static_cast<double>(left + 1)) + kx;
            mask.covered.push_back(Rect{from, r.minY(), r.maxX() + kx - from, r.height()});
        }
    if (mask.covered.size() > 2 * maxCoveredBoxes)
        mask.covered = {Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}};
    assembled_.emplace_back(key, std::move(mask));
    return &assembled_.back().second;
}

std::vector<Rect> StrokeMasks::coveredBoxes(cairo_surface_t* coverage) {
    // Rows split into runs of coverage, short gaps bridged; rows of as many
    // runs in a row make a band, each run the union of its rows' runs.
    constexpr int bridged = 16;
    const int width = cairo_image_surface_get_width(coverage), height = cairo_image_surface_get_height(coverage);
    const int stride = cairo_image_surface_get_stride(coverage);
    const unsigned char* data = cairo_image_surface_get_data(coverage);
    struct Run {
        int from, to;
    };
    std::vector<Rect> boxes;
    std::vector<Run> band, runs;
    int bandTop = 0;
    const auto close = [&](int row) {
        for (const Run& run : band)
            boxes.push_back(Rect{static_cast<double>(run.from), static_cast<double>(bandTop),
                                 static_cast<double>(run.to - run.from), static_cast<double>(row - bandTop)});
        band.clear();
    };
    for (int row = 0; row < height; ++row) {
        const unsigned char* line = data + static_cast<std::ptrdiff_t>(row) * stride;
        runs.clear();
        for (int x = 0; x < width; ++x) {
            // Eight clear pixels at a time: a border's rows are clear but at
            // their ends; and eight covered ones, a fill's rows all but.
            if (x + 8 <= width) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, line + x, sizeof eight);
                if (!eight) {
                    x += 7;
                    continue;
                }
                constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
                if (!((eight - ones) & ~eight & highs)) {
                    if (!runs.empty() && x - runs.back().to < bridged) runs.back().to = x + 8;
                    else runs.push_back({x, x + 8});
                    x += 7;
                    continue;
                }
            }
            if (!line[x]) continue;
            if (!runs.empty() && x - runs.back().to < bridged) runs.back().to = x + 1;
            else runs.push_back({x, x + 1});
        }
        if (!band.empty() && runs.size() == band.size()) {
            for (std::size_t i = 0; i < runs.size(); ++i)
                band[i] = {std::min(band[i].from, runs[i].from), std::max(band[i].to, runs[i].to)};
            continue;
        }
        close(row);
        band = runs;
        bandTop = row;
    }
    close(height);
    if (boxes.size() > maxCoveredBoxes) return {Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}};
    return boxes;
}

cairo_surface_t* StrokeMasks::rasterise(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m,
                                        const Paint& paint, const Rect& outline, const Clip* clip, int x0, int y0,
                                        int x1, int y1) {
    // The box in the target's pixels, which must lie on it.
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    const int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
    const int px = x0 + static_cast<int>(ox), py = y0 + static_cast<int>(oy);
    const int w = x1 - x0, h = y1 - y0;
    if (px < 0 || py < 0 || px + w > targetWidth || py + h > targetHeight || w <= 0 || h <= 0) return nullptr;
    // One clear surface of the target's size is kept and only the box drawn
    // on it is cleared again: a new one each time cleared megabytes for a
    // card's few thousand pixels.
    if (!scratch_ || cairo_image_surface_get_width(scratch_.get()) != targetWidth ||
        cairo_image_surface_get_height(scratch_.get()) != targetHeight)
        scratch_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, targetWidth, targetHeight));
    cairo_surface_t* whole = scratch_.get();
    cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(whole) != CAIRO_STATUS_SUCCESS || cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS) {
        scratch_.reset();
        cairo_surface_destroy(coverage);
        return nullptr;
    }
    cairo_surface_set_device_offset(whole, ox, oy);
    cairo_t* mc = cairo_create(whole);
    // Nothing lands outside the box that is cleared after; its whole pixels change no coverage inside.
    cairo_rectangle(mc, x0, y0, w, h);
    cairo_clip(mc);
    cairo_set_matrix(mc, &m);
    cairo_set_tolerance(mc, cairo_get_tolerance(cr));
    if (clip) {
        clip->path(mc);
        cairo_clip(mc);
    }
    paint(mc, outline);
    cairo_destroy(mc);
    cairo_surface_flush(whole);
    cairo_surface_flush(coverage);
    const unsigned char* from = cairo_image_surface_get_data(whole);
    unsigned char* to = cairo_image_surface_get_data(coverage);
    const int fromStride = cairo_image_surface_get_stride(whole), toStride = cairo_image_surface_get_stride(coverage);
    for (int row = 0; row < h; ++row)
        std::memcpy(to + static_cast<std::ptrdiff_t>(row) * toStride,
                    from + static_cast<std::ptrdiff_t>(py + row) * fromStride + px, static_cast<std::size_t>(w));
    cairo_surface_mark_dirty(coverage);
    unsigned char* drawn = cairo_image_surface_get_data(whole);
    for (int row = 0; row < h; ++row)
        std::memset(drawn + static_cast<std::ptrdiff_t>(py + row) * fromStride + px, 0, static_cast<std::size_t>(w));
    cairo_surface_mark_dirty(whole);
    return coverage;
}

void StrokeMasks::Key::appendShape(const ViewShape& shape) {
    append(static_cast<double>(shape.kind));
    if (shape.cornerRadii)
        for (double r : *shape.cornerRadii) append(r);
    else append(shape.cornerRadius);
}

// Two shapes, a clip's frame and the transform fill at most 29 of the 32.
void StrokeMasks::Key::append(double value) {
    if (count < bits.size()) bits[count++] = std::bit_cast<std::uint64_t>(value);
    else overflowed = true;
}

std::size_t StrokeMasks::KeyHash::operator()(const Key& key) const {
    std::uint64_t hash = 0xcbf29ce484222325u ^ key.count;
    for (std::size_t i = 0; i < key.count; ++i) {
        hash ^= key.bits[i] + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
        hash *= 0x100000001b3u;
    }
    return static_cast<std::size_t>(hash);
}

bool StrokeMasks::clipHolds(cairo_t* cr, const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool holds = false;
    if (list->status == CAIRO_STATUS_SUCCESS)
        for (int i = 0; i < list->num_rectangles && !holds; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            holds = m.xx * r.x + m.x0 <= x0 && m.yy * r.y + m.y0 <= y0 && m.xx * (r.x + r.width) + m.x0 >= x1 &&
                    m.yy * (r.y + r.height) + m.y0 >= y1;
        }
    cairo_rectangle_list_destroy(list);
    return holds;
}

}  // namespace kestrune
