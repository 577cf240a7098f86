#include "Kestrune/Views/StrokeMasks.hpp"

#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewShapePath.hpp"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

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
    return composite(cr, shape, inset, alpha, width, maxPixels, path, [&](cairo_t* mc, const Rect& frame) {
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
    return composite(cr, shape, frame, alpha, 0, maxFillPixels, path, [&](cairo_t* mc, const Rect& outline) {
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
                            double strokeWidth, double mostPixels, const std::function<void(cairo_t*)>& path,
                            const Paint& paint, const Clip* clip) {
    if (!(alpha > 0 && alpha < 0.99) || !shape.dash.empty() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
        return false;
    const auto direct = directTarget(cr);
    if (!direct) return false;
    cairo_surface_t* target = direct->surface;
    const double ox = direct->offsetX, oy = direct->offsetY;
    const cairo_matrix_t& m = direct->matrix;
    auto box = coverageBox(outline, strokeWidth, m, target, ox, oy);
    if (!(box[0] >= -limit && box[1] >= -limit && box[2] <= limit && box[3] <= limit && box[2] > box[0] &&
          box[3] > box[1]))
        return false;
    // A band of a render drawn side by side: its target is the whole
    // surface's pixels, clipped to its rows. A small box is the whole
    // shape's, kept as on one thread (where another band's thread may have
    // made it) and laid on through the band's clip; a wide box's coverage is
    // assembled over the band's rows alone, from narrower shapes' whole ones.
    // A fill too large to take whole is taken over the band's rows, kept
    // only where it lies, as at a target's edges.
    const auto rows = ViewRenderBands::rowsOf(target);
    const auto area = [&] { return (box[2] - box[0]) * (box[3] - box[1]); };
    const bool wide = area() >= minAssembledPixels;
    const bool stopped = rows && (wide || area() > mostPixels);
    const int wholeTop = static_cast<int>(box[1]), wholeBottom = static_cast<int>(box[3]);
    if (stopped) {
        box[1] = std::max(box[1], static_cast<double>(rows->from));
        box[3] = std::min(box[3], static_cast<double>(rows->to));
        if (!(box[3] > box[1])) return false;
    }
    if (area() > mostPixels) return false;
    const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    if (!clipHolds(cr, m, x0, y0, x1, y1, stopped ? std::nullopt : rows)) return false;

    const int bx0 = static_cast<int>(x0), by0 = static_cast<int>(y0), bx1 = static_cast<int>(x1),
              by1 = static_cast<int>(y1);
    const Mask* mask = nullptr;
    if (wide) {
        // A wide box, kept where it lies: it is assembled from narrower ones'.
        // Its box too, which a target of another size may stop elsewhere.
        Key key = keyOf(cr, shape, outline, strokeWidth, clip, m, ox, oy);
        for (double v : {x0, y0, x1, y1}) key.append(v);
        if (key.overflowed) return false;
        if (const auto found = masks_.find(key); found != masks_.end()) mask = &found->second;
        for (auto it = assembled_.begin(); !mask && it != assembled_.end(); ++it)
            if (it->first == key) {
                std::rotate(it, it + 1, assembled_.end());
                mask = &assembled_.back().second;
            }
        if (!mask)
            mask = assemble(cr, target, m, ox, oy, shape, outline, strokeWidth, paint, clip, bx0, by0, bx1, by1,
                            wholeTop, wholeBottom, key);
        if (!mask) mask = keptOrRasterised(cr, target, m, paint, outline, clip, bx0, by0, bx1, by1, std::move(key));
    } else {
        // Drawn again where it was, it is found without making its path.
        Key where = keyOf(cr, shape, outline, strokeWidth, clip, m, ox, oy);
        for (double v : {x0, y0, x1, y1}) where.append(v);
        if (where.overflowed) return false;
        if (const auto found = placed_.find(where); found != placed_.end()) mask = found->second;
        if (!mask) {
            Key key = placedKey(cr, target, shape, outline, path, strokeWidth, clip, m, ox, oy, bx0, by0, bx1, by1,
                                stopped ? rows : std::nullopt);
            if (key.overflowed) return false;
            // A border's wholly covered rows are too thin to be worth filling apart.
            mask = keptOrRasterised(cr, target, m, paint, outline, clip, bx0, by0, bx1, by1, std::move(key),
                                    strokeWidth == 0);
            if (!mask) return false;
            if (placed_.size() >= keptPlaces) placed_.clear();
            placed_.emplace(std::move(where), mask);
        }
    }
    if (!mask) return false;
    // A wide box's coverage is this very box's; a small one's may have been
    // made at another place, and lands on this box.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (!mask->solid.empty()) {
        for (const Rect& solid : mask->solid)
            cairo_rectangle(cr, x0 + solid.minX(), y0 + solid.minY(), solid.width(), solid.height());
        cairo_fill(cr);
    }
    // Whole-pixel boxes: a clip of them composites the same pixels, and
    // where the coverage is empty the target is left as it is either way.
    for (const Rect& covered : mask->covered)
        cairo_rectangle(cr, x0 + covered.minX(), y0 + covered.minY(), covered.width(), covered.height());
    cairo_clip(cr);
    cairo_mask_surface(cr, mask->coverage.get(), x0, y0);
    cairo_restore(cr);
    return true;
}

StrokeMasks::Key StrokeMasks::placedKey(cairo_t* cr, cairo_surface_t* target, const ViewShape& shape,
                                        const Rect& outline, const std::function<void(cairo_t*)>& path,
                                        double strokeWidth, const Clip* clip, const cairo_matrix_t& m, double ox,
                                        double oy, int x0, int y0, int x1, int y1,
                                        const std::optional<ViewRenderBands::Rows>& stops) {
    Key key;
    // Set apart from the keys of wide boxes, which begin with a shape's kind.
    key.append(-1);
    const double tolerance = cairo_get_tolerance(cr);
    // The stroker reads the transform's scale, not where it moves the shape;
    // the device offset, whole pixels, is kept so that paths read back on
    // one target are only ever compared with paths of one with that offset.
    for (double v : {ox, oy, strokeWidth, m.xx, m.yy, tolerance, cairo_get_miter_limit(cr),
                     static_cast<double>(cairo_get_line_join(cr)), static_cast<double>(cairo_get_line_cap(cr)),
                     static_cast<double>(x1 - x0), static_cast<double>(y1 - y0)})
        key.append(v);
    // A box stopped by the target's edges, or by a band's rows it was taken
    // over, is kept only where it lies.
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const double top = stops ? stops->from : -oy, bottom = stops ? stops->to : height - oy;
    if (x0 + ox <= 0 || y0 <= top || x1 + ox >= width || y1 >= bottom)
        for (double v : {static_cast<double>(x0), static_cast<double>(y0), ox, oy, static_cast<double>(width), top,
                         bottom})
            key.append(v);
    if (!appendDevicePath(key, shape, outline, path, m, ox, oy, tolerance, x0, y0)) key.overflowed = true;
    if (clip) {
        key.append(-2);
        if (!appendDevicePath(key, clip->shape, clip->frame, clip->path, m, ox, oy, tolerance, x0, y0))
            key.overflowed = true;
    }
    return key;
}

bool StrokeMasks::appendDevicePath(Key& key, const ViewShape& shape, const Rect& frame,
                                   const std::function<void(cairo_t*)>& path, const cairo_matrix_t& m, double ox,
                                   double oy, double tolerance, int x0, int y0) {
    Key from;
    from.appendShape(shape);
    for (double v : {frame.minX(), frame.minY(), frame.width(), frame.height(), m.xx, m.yy, m.x0, m.y0, ox, oy,
                     tolerance})
        from.append(v);
    auto made = std::find_if(paths_.begin(), paths_.end(), [&](const MadePath& p) { return p.from == from; });
    if (made == paths_.end()) {
        // Made as the target makes it: the same transform, device offset
        // and tolerance; read back in device space, Cairo's fixed-point
        // values less the whole-pixel offset, exactly.
        if (!pather_) pather_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
        if (cairo_surface_status(pather_.get()) != CAIRO_STATUS_SUCCESS) {
            pather_.reset();
            return false;
        }
        cairo_surface_set_device_offset(pather_.get(), ox, oy);
        cairo_t* pc = cairo_create(pather_.get());
        cairo_set_matrix(pc, &m);
        cairo_set_tolerance(pc, tolerance);
        path(pc);
        cairo_identity_matrix(pc);
        cairo_path_t* copied = cairo_copy_path(pc);
        cairo_destroy(pc);
        MadePath madePath{from, {}};
        const bool good = copied->status == CAIRO_STATUS_SUCCESS;
        for (int i = 0; good && i < copied->num_data; i += copied->data[i].header.length) {
            const cairo_path_data_t& header = copied->data[i];
            madePath.points.push_back(static_cast<double>(header.header.type));
            for (int j = 1; j < header.header.length; ++j) {
                madePath.points.push_back(copied->data[i + j].point.x);
                madePath.points.push_back(copied->data[i + j].point.y);
            }
        }
        cairo_path_destroy(copied);
        if (!good) return false;
        if (paths_.size() >= keptPaths) paths_.erase(paths_.begin());
        paths_.push_back(std::move(madePath));
        made = paths_.end() - 1;
    }
    // Types and points in turn: a point's x, then its y, relative to the box.
    const std::vector<double>& points = made->points;
    for (std::size_t i = 0; i < points.size();) {
        const auto type = static_cast<cairo_path_data_type_t>(points[i]);
        key.append(points[i++]);
        const int count = type == CAIRO_PATH_CURVE_TO ? 3 : type == CAIRO_PATH_CLOSE_PATH ? 0 : 1;
        for (int j = 0; j < count && i + 1 < points.size(); ++j, i += 2) {
            key.append(points[i] - x0);
            key.append(points[i + 1] - y0);
        }
    }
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

struct StrokeMasks::Shared {
    std::mutex mutex;
    std::unordered_map<Key, std::shared_ptr<const Coverage>, KeyHash> coverages;
    std::size_t bytes = 0;
};

StrokeMasks::Shared& StrokeMasks::sharedCoverages() {
    static Shared shared;
    return shared;
}

const StrokeMasks::Mask* StrokeMasks::keptOrRasterised(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m,
                                                       const Paint& paint, const Rect& outline, const Clip* clip,
                                                       int x0, int y0, int x1, int y1, Key key, bool solid) {
    if (const auto found = masks_.find(key); found != masks_.end()) return &found->second;
    const auto size = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
    if (bytes_ + size > maxBytes) {
        placed_.clear();
        masks_.clear();
        bytes_ = 0;
    }
    Shared& shared = sharedCoverages();
    std::shared_ptr<const Coverage> kept;
    {
        const std::lock_guard lock(shared.mutex);
        if (const auto found = shared.coverages.find(key); found != shared.coverages.end() && found->second->solidSplit == solid)
            kept = found->second;
    }
    const auto surfaceOver = [](const Coverage& c) {
        // Only read, by whichever thread made it.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(c.bytes.data()),
                                                                       CAIRO_FORMAT_A8, c.width, c.height, c.stride);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
        cairo_surface_destroy(surface);
        return static_cast<cairo_surface_t*>(nullptr);
    };
    Mask mask{{}, {}, {}, static_cast<double>(x0), static_cast<double>(y0), {}, {}};
    if (kept) {
        mask.coverage.reset(surfaceOver(*kept));
        if (!mask.coverage) return nullptr;
        mask.covered = kept->covered;
        mask.solid = kept->solid;
    } else {
        const auto made = rasterise(cr, target, m, paint, outline, clip, x0, y0, x1, y1);
        if (!made) return nullptr;
        mask.coverage.reset(surfaceOver(*made));
        if (!mask.coverage) return nullptr;
        if (solid) splitSolid(mask);
        if (mask.solid.empty()) mask.covered = coveredBoxes(mask.coverage.get());
        made->solidSplit = solid;
        made->covered = mask.covered;
        made->solid = mask.solid;
        kept = made;
        const std::size_t madeBytes = made->bytes.size();
        const std::lock_guard lock(shared.mutex);
        if (shared.bytes + madeBytes > maxBytes) {
            shared.coverages.clear();
            shared.bytes = 0;
        }
        // Another thread's made at the same time stays; this one is drawn from its own.
        if (shared.coverages.emplace(key, kept).second) shared.bytes += madeBytes;
    }
    bytes_ += kept->bytes.size();
    mask.kept = std::move(kept);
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
                                               int y0, int x1, int y1, int wholeTop, int wholeBottom, const Key& key) {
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
    // Held apart from the thread's kept masks: finding the second may let the first go.
    std::array<std::shared_ptr<const Coverage>, 2> parts{};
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
        // Its box must be this one's less those columns, at the same side, not
        // cut by the target's edges, over the whole shape's rows.
        const auto box = coverageBox(narrow, strokeWidth, m, target, ox, oy);
        if (box[0] != (trailing ? x0 + kx : x0) || box[1] != wholeTop || box[2] != (trailing ? x1 : x1 - kx) ||
            box[3] != wholeBottom)
            return nullptr;
        Key narrowKey = keyOf(cr, shape, narrow, strokeWidth, narrowClip ? &*narrowClip : nullptr, m, ox, oy);
        for (double v : box) narrowKey.append(v);
        if (narrowKey.overflowed) return nullptr;
        const Mask* part = keptOrRasterised(cr, target, m, paint, narrow, narrowClip ? &*narrowClip : nullptr,
                                            static_cast<int>(box[0]), wholeTop, static_cast<int>(box[2]), wholeBottom,
                                            std::move(narrowKey));
        if (!part || !part->kept) return nullptr;
        parts[trailing] = part->kept;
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
    // A card widened a little at each move outgrows the bytes taken: new
    // ones with room to grow, not the old copied over into a larger block.
    const std::size_t size = static_cast<std::size_t>(toStride) * static_cast<std::size_t>(height);
    if (bytes.capacity() < size) {
        bytes = {};
        bytes.reserve(size + size / 4);
    }
    bytes.resize(size);
    cairo_surface_t* coverage = cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_A8, width, height, toStride);
    if (cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(coverage);
        return nullptr;
    }
    const unsigned char* lead = parts[0]->bytes.data();
    const unsigned char* trail = parts[1]->bytes.data();
    const int leadStride = parts[0]->stride, trailStride = parts[1]->stride;
    const auto tail = static_cast<std::size_t>(width - left - kx - 1);
    // The parts hold the whole shape's rows; this box, a band's, may hold fewer.
    const int skipped = y0 - wholeTop;
    for (int y = 0; y < height; ++y) {
        const unsigned char* l = lead + static_cast<std::ptrdiff_t>(y + skipped) * leadStride;
        const unsigned char* t = trail + static_cast<std::ptrdiff_t>(y + skipped) * trailStride;
        unsigned char* d = bytes.data() + static_cast<std::ptrdiff_t>(y) * toStride;
        std::memcpy(d, l, static_cast<std::size_t>(left));
        std::memset(d + left, l[left], static_cast<std::size_t>(kx) + 1);
        std::memcpy(d + left + kx + 1, t + left + 1, tail);
    }
    cairo_surface_mark_dirty(coverage);
    // The leading part's boxes up to the repeated column, stretched across
    // it, and the trailing part's beyond it.
    Mask mask{std::move(bytes), {}, std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>(coverage),
              static_cast<double>(x0), static_cast<double>(y0), {}, {}};
    // Their rows within this box's.
    const auto rowsOf = [&](const Rect& r) {
        const double top = std::max(r.minY() - skipped, 0.0), bottom = std::min(r.maxY() - skipped, double(height));
        return std::pair{top, bottom - top};
    };
    for (const Rect& r : parts[0]->covered)
        if (const auto [top, tall] = rowsOf(r); r.minX() <= left && tall > 0)
            mask.covered.push_back(Rect{r.minX(), top, (r.maxX() <= left ? r.maxX() : left + kx + 1) - r.minX(), tall});
    for (const Rect& r : parts[1]->covered)
        if (const auto [top, tall] = rowsOf(r); r.maxX() > left + 1 && tall > 0) {
            const double from = std::max(r.minX(), static_cast<double>(left + 1)) + kx;
            mask.covered.push_back(Rect{from, top, r.maxX() + kx - from, tall});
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

void StrokeMasks::splitSolid(Mask& mask) {
    cairo_surface_t* coverage = mask.coverage.get();
    const int width = cairo_image_surface_get_width(coverage), height = cairo_image_surface_get_height(coverage);
    const int stride = cairo_image_surface_get_stride(coverage);
    const unsigned char* data = cairo_image_surface_get_data(coverage);
    // Each row's run of full coverage through the middle column.
    struct Run {
        int from = 0, to = 0;
    };
    std::vector<Run> runs(static_cast<std::size_t>(height));
    const int middle = width / 2;
    int widest = 0;
    for (int row = 0; row < height; ++row) {
        const unsigned char* line = data + static_cast<std::ptrdiff_t>(row) * stride;
        if (line[middle] != 255) continue;
        Run& run = runs[static_cast<std::size_t>(row)];
        run.from = middle;
        run.to = middle + 1;
        // Eight at a time while they are all covered.
        constexpr std::uint64_t full = ~std::uint64_t{0};
        std::uint64_t eight = 0;
        while (run.from >= 8 && (std::memcpy(&eight, line + run.from - 8, sizeof eight), eight == full)) run.from -= 8;
        while (run.from > 0 && line[run.from - 1] == 255) --run.from;
        while (run.to + 8 <= width && (std::memcpy(&eight, line + run.to, sizeof eight), eight == full)) run.to += 8;
        while (run.to < width && line[run.to] == 255) ++run.to;
        widest = std::max(widest, run.to - run.from);
    }
    if (widest == 0) return;
    // Too few pixels to be worth a fill of their own.
    constexpr int fewest = 256;
    // The widest rows through the middle, then the rows above and below
    // them that all cover some, across what they all cover.
    int top = 0;
    while (top < height && runs[static_cast<std::size_t>(top)].to - runs[static_cast<std::size_t>(top)].from != widest)
        ++top;
    int bottom = top;
    while (bottom < height && runs[static_cast<std::size_t>(bottom)].to - runs[static_cast<std::size_t>(bottom)].from == widest &&
           runs[static_cast<std::size_t>(bottom)].from == runs[static_cast<std::size_t>(top)].from)
        ++bottom;
    struct Band {
        int top, bottom;
        Run run;
    };
    std::vector<Band> bands;
    const auto across = [&](int from, int to) {
        Run common{0, width};
        for (int row = from; row < to; ++row) {
            const Run& run = runs[static_cast<std::size_t>(row)];
            common = {std::max(common.from, run.from), std::min(common.to, run.to)};
        }
        return common;
    };
    int above = top;
    while (above > 0 && runs[static_cast<std::size_t>(above - 1)].to > runs[static_cast<std::size_t>(above - 1)].from)
        --above;
    int below = bottom;
    while (below < height && runs[static_cast<std::size_t>(below)].to > runs[static_cast<std::size_t>(below)].from)
        ++below;
    for (const Band band : {Band{above, top, across(above, top)}, Band{top, bottom, across(top, bottom)},
                            Band{bottom, below, across(bottom, below)}})
        if (band.bottom > band.top && (band.run.to - band.run.from) * (band.bottom - band.top) >= fewest)
            bands.push_back(band);
    if (bands.empty()) return;
    // What is left: whole rows outside the bands, and beside them in theirs.
    std::vector<Rect> rest;
    const auto rowsOf = [&](int from, int to) {
        if (to > from)
            rest.push_back(Rect{0, static_cast<double>(from), static_cast<double>(width), static_cast<double>(to - from)});
    };
    int row = 0;
    for (const Band& band : bands) {
        rowsOf(row, band.top);
        const double y = band.top, h = band.bottom - band.top;
        mask.solid.push_back(Rect{static_cast<double>(band.run.from), y, static_cast<double>(band.run.to - band.run.from), h});
        if (band.run.from > 0) rest.push_back(Rect{0, y, static_cast<double>(band.run.from), h});
        if (band.run.to < width) rest.push_back(Rect{static_cast<double>(band.run.to), y, static_cast<double>(width - band.run.to), h});
        row = band.bottom;
    }
    rowsOf(row, height);
    mask.covered = std::move(rest);
}

std::shared_ptr<StrokeMasks::Coverage> StrokeMasks::rasterise(cairo_t* cr, cairo_surface_t* target, const cairo_matrix_t& m,
                                        const Paint& paint, const Rect& outline, const Clip* clip, int x0, int y0,
                                        int x1, int y1) {
    // The box in the target's pixels, which must lie on it.
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    const int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
    const int px = x0 + static_cast<int>(ox), py = y0 + static_cast<int>(oy);
    const int w = x1 - x0, h = y1 - y0;
    if (px < 0 || py < 0 || px + w > targetWidth || py + h > targetHeight || w <= 0 || h <= 0) return nullptr;
    const int toStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    if (toStride <= 0) return nullptr;
    // One clear surface of the target's size is kept and only the box drawn
    // on it is cleared again: a new one each time cleared megabytes for a
    // card's few thousand pixels.
    if (!scratch_ || cairo_image_surface_get_width(scratch_.get()) != targetWidth ||
        cairo_image_surface_get_height(scratch_.get()) != targetHeight)
        scratch_.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, targetWidth, targetHeight));
    cairo_surface_t* whole = scratch_.get();
    if (cairo_surface_status(whole) != CAIRO_STATUS_SUCCESS) {
        scratch_.reset();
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
    auto coverage = std::make_shared<Coverage>();
    coverage->width = w;
    coverage->height = h;
    coverage->stride = toStride;
    coverage->bytes.resize(static_cast<std::size_t>(toStride) * static_cast<std::size_t>(h));
    const unsigned char* from = cairo_image_surface_get_data(whole);
    unsigned char* to = coverage->bytes.data();
    const int fromStride = cairo_image_surface_get_stride(whole);
    for (int row = 0; row < h; ++row)
        std::memcpy(to + static_cast<std::ptrdiff_t>(row) * toStride,
                    from + static_cast<std::ptrdiff_t>(py + row) * fromStride + px, static_cast<std::size_t>(w));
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

// A wide box's key takes at most 33 values, a small one's two device paths and 12 more.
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

bool StrokeMasks::clipHolds(cairo_t* cr, const cairo_matrix_t& m, double x0, double y0, double x1, double y1,
                            const std::optional<ViewRenderBands::Rows>& band) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool holds = false;
    if (list->status == CAIRO_STATUS_SUCCESS)
        for (int i = 0; i < list->num_rectangles && !holds; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            double top = m.yy * r.y + m.y0, bottom = m.yy * (r.y + r.height) + m.y0;
            // A band's own rows stop only where the coverage lands.
            if (band && top == band->from) top = -limit;
            if (band && bottom == band->to) bottom = limit;
            holds = m.xx * r.x + m.x0 <= x0 && top <= y0 && m.xx * (r.x + r.width) + m.x0 >= x1 && bottom >= y1;
        }
    cairo_rectangle_list_destroy(list);
    return holds;
}

}  // namespace kestrune
