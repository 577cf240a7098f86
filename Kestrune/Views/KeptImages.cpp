#include "Kestrune/Views/KeptImages.hpp"

#include "Kestrune/Views/StrokeMasks.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace kestrune {

KeptImages& KeptImages::shared() {
    thread_local KeptImages images;
    return images;
}

std::size_t KeptImages::KeyHash::operator()(const Key& key) const {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const auto mix = [&](std::uint64_t v) {
        hash ^= v + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
        hash *= 0x100000001b3u;
    };
    mix(reinterpret_cast<std::uintptr_t>(key.pixels));
    // Plus zero: −0 and 0 are equal keys, and hash alike.
    for (const double v : {key.xx, key.yx, key.xy, key.yy, key.x0, key.y0, key.offsetX, key.offsetY})
        mix(std::bit_cast<std::uint64_t>(v + 0.0));
    for (const int v : {key.width, key.height, key.targetWidth, key.targetHeight, key.box.x0, key.box.y0, key.box.x1,
                        key.box.y1, key.drawn.x0, key.drawn.y0, key.drawn.x1, key.drawn.y1, static_cast<int>(key.smoothed)})
        mix(static_cast<std::uint32_t>(v));
    return static_cast<std::size_t>(hash);
}

bool KeptImages::paint(cairo_t* cr, const Paint& paint) {
    if (!paint.pixels || paint.width <= 0 || paint.height <= 0 || paint.box.empty() ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    const double boxPixels =
        static_cast<double>(paint.box.x1 - paint.box.x0) * static_cast<double>(paint.box.y1 - paint.box.y0);
    if (boxPixels > maxBoxPixels) return false;
    const auto direct = directTarget(cr);
    if (!direct) return false;
    cairo_surface_t* target = direct->surface;
    // The image's pattern is met with the inverse Cairo keeps of the
    // transform, built up by each translation and scale: the inverse of the
    // transform itself may differ in its last bits, and round a row of
    // samples apart. Read back exactly (a distance or the origin through it).
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    cairo_device_to_user_distance(cr, &xx, &yx);
    cairo_device_to_user_distance(cr, &xy, &yy);
    cairo_device_to_user(cr, &x0, &y0);
    cairo_matrix_t inverse;
    cairo_matrix_init(&inverse, xx, yx, xy, yy, x0, y0);
    const Key key{paint.pixels.get(), paint.width, paint.height, paint.smoothed, xx, yx, xy, yy, x0, y0,
                  direct->offsetX, direct->offsetY, cairo_image_surface_get_width(target),
                  cairo_image_surface_get_height(target), paint.box, paint.drawn};
    const auto found = kept_.find(key);
    if (found == kept_.end() || found->second.image.owner_before(paint.pixels) ||
        paint.pixels.owner_before(found->second.image)) {
        if (found != kept_.end()) {
            bytes_ -= found->second.fetched.size() * 4;
            kept_.erase(found);
        }
        if (kept_.size() >= maxKept) {
            kept_.clear();
            bytes_ = 0;
        }
        kept_.emplace(key, Kept{paint.pixels, {}, false});
        return false;
    }
    Kept& kept = found->second;
    if (!kept.made) {
        if (bytes_ + static_cast<std::size_t>(boxPixels) * 4 > maxBytes) {
            // The others let go; this one stays, painted here again.
            for (auto it = kept_.begin(); it != kept_.end();)
                it = &it->second == &kept ? std::next(it) : kept_.erase(it);
            bytes_ = 0;
        }
        if (!fetch(inverse, target, paint, kept)) return false;
        bytes_ += kept.fetched.size() * 4;
    }
    // Laid over the target's pixels as pixman lays the paint there (no clip
    // takes from them): each channel the kept one's plus the target's times
    // what the kept alpha leaves, rounded and saturated as pixman does. Over
    // clear pixels (a group's) that is what Cairo's paint writes too.
    const ViewSurface::PixelRect& box = paint.box;
    const ViewSurface::PixelRect& drawn = paint.drawn;
    const int px = drawn.x0 + static_cast<int>(direct->offsetX), py = drawn.y0 + static_cast<int>(direct->offsetY);
    const int w = drawn.x1 - drawn.x0, h = drawn.y1 - drawn.y0;
    if (px < 0 || py < 0 || px + w > key.targetWidth || py + h > key.targetHeight) return false;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (int row = 0; row < h; ++row) {
        auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(py + row) * stride) + px;
        const std::uint32_t* from = kept.fetched.data() +
                                    static_cast<std::size_t>(drawn.y0 - box.y0 + row) * static_cast<std::size_t>(box.x1 - box.x0) +
                                    static_cast<std::size_t>(drawn.x0 - box.x0);
        for (int x = 0; x < w; ++x, ++from) {
            const std::uint32_t source = *from;
            if (!source) continue;
            const std::uint32_t left = 255 - (source >> 24);
            if (!left) {
                to[x] = source;
                continue;
            }
            std::uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t t = (to[x] >> shift & 0xff) * left + 0x80;
                t = ((t + (t >> 8)) >> 8) + (source >> shift & 0xff);
                mixed |= std::min(t, 255u) << shift;
            }
            to[x] = mixed;
        }
    }
    cairo_surface_mark_dirty(target);
    return true;
}

bool KeptImages::fetch(const cairo_matrix_t& inverse, cairo_surface_t* target, const Paint& paint, Kept& kept) {
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    const ViewSurface::PixelRect& box = paint.box;
    const int px = box.x0 + static_cast<int>(ox), py = box.y0 + static_cast<int>(oy);
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (px < 0 || py < 0 || px + w > width || py + h > height) return false;
    // Of the target's size and offset, so that its pixels are the target's
    // and pixman is handed the same transform; only the box is written, and
    // cleared again after.
    if (!scratch_ || cairo_image_surface_get_width(scratch_.get()) != width ||
        cairo_image_surface_get_height(scratch_.get()) != height)
        scratch_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_t* scratch = scratch_.get();
    if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
        scratch_.reset();
        return false;
    }
    cairo_surface_set_device_offset(scratch, ox, oy);
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(paint.pixels->data())), CAIRO_FORMAT_ARGB32,
        paint.width, paint.height, paint.width * 4);
    // Cut as the target's clip cuts it, so that the paint covers the same.
    cairo_t* sc = cairo_create(scratch);
    cairo_rectangle(sc, paint.drawn.x0, paint.drawn.y0, paint.drawn.x1 - paint.drawn.x0, paint.drawn.y1 - paint.drawn.y0);
    cairo_clip(sc);
    // Under no transform, the pattern's own matrix is the very one the
    // target's paint meets the image with.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_matrix(pattern, &inverse);
    cairo_pattern_set_filter(pattern, paint.smoothed ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
    cairo_set_source(sc, pattern);
    cairo_paint(sc);
    cairo_destroy(sc);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(image);
    cairo_surface_flush(scratch);
    unsigned char* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    kept.fetched.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        unsigned char* from = data + static_cast<std::ptrdiff_t>(py + row) * stride + static_cast<std::ptrdiff_t>(px) * 4;
        std::memcpy(kept.fetched.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w), from,
                    static_cast<std::size_t>(w) * 4);
        std::memset(from, 0, static_cast<std::size_t>(w) * 4);
    }
    cairo_surface_mark_dirty(scratch);
    kept.made = true;
    return true;
}

}  // namespace kestrune
