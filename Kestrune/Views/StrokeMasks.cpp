#include "Kestrune/Views/StrokeMasks.hpp"

#include <cairo.h>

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
    return composite(cr, shape, inset, alpha, width, maxPixels, [&](cairo_t* mc) {
        cairo_set_miter_limit(mc, miter);
        cairo_set_line_join(mc, join);
        cairo_set_line_cap(mc, cap);
        cairo_set_line_width(mc, width);
        path(mc);
        cairo_stroke(mc);
    }, clip);
}

bool StrokeMasks::fill(cairo_t* cr, const ViewShape& shape, const Rect& frame, double alpha,
                       const std::function<void(cairo_t*)>& path, const Clip* clip) {
    if (cairo_get_fill_rule(cr) != CAIRO_FILL_RULE_WINDING) return false;
    return composite(cr, shape, frame, alpha, 0, maxFillPixels, [&](cairo_t* mc) {
        path(mc);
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
                            double strokeWidth, double mostPixels, const std::function<void(cairo_t*)>& paint,
                            const Clip* clip) {
    if (!(alpha > 0 && alpha < 0.99) || !shape.dash.empty() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
        return false;
    const auto direct = directTarget(cr);
    if (!direct) return false;
    cairo_surface_t* target = direct->surface;
    const double ox = direct->offsetX, oy = direct->offsetY;
    const cairo_matrix_t& m = direct->matrix;
    // The pixels the shape may touch, two past its outline (a stroke's half width out).
    const double half = strokeWidth / 2;
    const Rect outer{outline.minX() - half, outline.minY() - half, outline.width() + strokeWidth,
                     outline.height() + strokeWidth};
    // The coverage is rasterised on a surface with the target's edges, so
    // the box may stop at them: a border along the panel's edge is taken too.
    const double x0 = std::max(std::floor(m.xx * outer.minX() + m.x0) - 2, -ox);
    const double y0 = std::max(std::floor(m.yy * outer.minY() + m.y0) - 2, -oy);
    const double x1 = std::min(std::ceil(m.xx * outer.maxX() + m.x0) + 2, cairo_image_surface_get_width(target) - ox);
    const double y1 = std::min(std::ceil(m.yy * outer.maxY() + m.y0) + 2, cairo_image_surface_get_height(target) - oy);
    if (!(x0 >= -limit && y0 >= -limit && x1 <= limit && y1 <= limit && x1 > x0 && y1 > y0) ||
        (x1 - x0) * (y1 - y0) > mostPixels)
        return false;
    if (!clipHolds(cr, m, x0, y0, x1, y1)) return false;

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
    if (key.overflowed) return false;
    auto found = masks_.find(key);
    if (found == masks_.end()) {
        const int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
        if (bytes_ + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > maxBytes) {
            masks_.clear();
            bytes_ = 0;
        }
        cairo_surface_t* coverage = rasterise(cr, target, m, paint, clip, static_cast<int>(x0), static_cast<int>(y0),
                                              static_cast<int>(x1), static_cast<int>(y1));
        if (!coverage) return false;
        bytes_ += static_cast<std::size_t>(cairo_image_surface_get_stride(coverage)) * static_cast<std::size_t>(height);
        Mask mask{std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>(coverage), x0, y0, coveredBoxes(coverage)};
        found = masks_.emplace(std::move(key), std::move(mask)).first;
    }
    const Mask& mask = found->second;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Whole-pixel boxes: a clip of them composites the same pixels, and
    // where the coverage is empty the target is left as it is either way.
    for (const Rect& box : mask.covered)
        cairo_rectangle(cr, mask.x + box.minX(), mask.y + box.minY(), box.width(), box.height());
    cairo_clip(cr);
    cairo_mask_surface(cr, mask.coverage.get(), mask.x, mask.y);
    cairo_restore(cr);
    return true;
}

std::vector<Rect> StrokeMasks::coveredBoxes(cairo_surface_t* coverage) {
    // Rows split into runs of coverage, short gaps bridged; rows of as many
    // runs in a row make a band, each run the union of its rows' runs.
    constexpr int bridged = 16;
    constexpr std::size_t maxBoxes = 64;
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
            // Eight clear pixels at a time: a border's rows are clear but at their ends.
            if (x + 8 <= width) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, line + x, sizeof eight);
                if (!eight) {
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
    if (boxes.size() > maxBoxes) return {Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}};
    return boxes;
}

cairo_surface_t* StrokeMasks::rasterise(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m,
                                        const std::function<void(cairo_t*)>& paint, const Clip* clip, int x0, int y0,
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
    paint(mc);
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
