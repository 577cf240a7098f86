#include "Kestrune/Views/ViewSurface.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kestrune {

namespace {

int surfacePixels(double points, double scale) {
    const double pixels = std::ceil(points * scale);
    // Outside sizes are bounded: no overflow, never below one pixel.
    return static_cast<int>(std::clamp(std::isfinite(pixels) ? pixels : 1.0, 1.0, 16384.0));
}

std::vector<std::uint32_t> surfaceRows(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Row by row into reserved room: a whole panel's pixels are written once, not cleared first.
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        out.insert(out.end(), row, row + width);
    }
    return out;
}

cairo_surface_t* surfaceOver(std::vector<std::uint8_t>& bytes, int width, int height) {
    return cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
}

}  // namespace

void CairoSurfaceRelease::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

// Rows of ARGB32 need no padding (Cairo aligns a stride to four bytes), so
// the bytes are a panel content patch's as they are.
ViewSurface::ViewSurface(Size size, double scale)
    : size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : 1),
      width_(surfacePixels(size.width, scale_)), height_(surfacePixels(size.height, scale_)),
      bytes_(std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width_) *
                                                         static_cast<std::size_t>(height_) * 4)),
      surface_(surfaceOver(*bytes_, width_, height_)) {
    // Cairo takes bytes it is given as holding anything; cleared, the first
    // drawing composites as onto a surface of its own making.
    clear();
}

std::shared_ptr<const std::vector<std::uint8_t>> ViewSurface::sharePixels() {
    flush();
    return bytes_;
}

void ViewSurface::ownPixels() {
    if (bytes_.use_count() == 1) return;
    cairo_surface_flush(surface_);
    auto own = std::make_shared<std::vector<std::uint8_t>>(*bytes_);
    cairo_surface_destroy(surface_);
    bytes_ = std::move(own);
    surface_ = surfaceOver(*bytes_, width_, height_);
    // Told it may hold anything, as a surface drawn on before is.
    cairo_surface_mark_dirty(surface_);
}

ViewSurface::~ViewSurface() {
    cairo_surface_destroy(surface_);
    if (scratch_) cairo_surface_destroy(scratch_);
}

void ViewSurface::clear() {
    ownPixels();
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void ViewSurface::renew() {
    // A partial redraw makes its frame afresh, as on a new surface.
    if (scratch_) cairo_surface_destroy(std::exchange(scratch_, nullptr));
    keptCovered_ = false;
    if (bytes_.use_count() > 1) {
        // What was shared keeps its picture: bytes of its own, not a copy of it.
        cairo_surface_destroy(surface_);
        bytes_ = std::make_shared<std::vector<std::uint8_t>>(bytes_->size());
        surface_ = surfaceOver(*bytes_, width_, height_);
    }
    clear();
}

ViewSurface::PixelRect ViewSurface::pixelsOf(const Rect& points) const {
    const auto edge = [](double value, int limit) {
        return static_cast<int>(std::clamp(std::isnan(value) ? 0.0 : value, 0.0, static_cast<double>(limit)));
    };
    const Rect r = points.standardized();
    if (r.isNull()) return {};
    return {edge(std::floor(r.minX() * scale_), width_), edge(std::floor(r.minY() * scale_), height_),
            edge(std::ceil(r.maxX() * scale_), width_), edge(std::ceil(r.maxY() * scale_), height_)};
}

namespace {

/// The key of the pixels a partial redraw keeps, on the surface drawn to.
const cairo_user_data_key_t keptKey{};

/// A partial redraw's kept pixels, and whether its drawing has cleared or covered them.
struct KeptDraw {
    std::vector<ViewSurface::PixelRect> rects;
    bool cleared = false;
    bool covered = false;
};

void clearRects(cairo_surface_t* target, const std::vector<ViewSurface::PixelRect>& rects) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const auto& r : rects) cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    cairo_fill(cr);
    cairo_destroy(cr);
}

}  // namespace

void ViewSurface::redraw(const std::vector<PixelRect>& region, const std::function<void(cairo_t*)>& draw) {
    std::vector<PixelRect> kept;
    for (const PixelRect& r : region) {
        const PixelRect within{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
        if (!within.empty()) kept.push_back(within);
    }
    if (kept.empty()) return;
    ownPixels();
    const auto drawOnto = [&](cairo_surface_t* target) {
        cairo_t* cr = cairo_create(target);
        // A clip of the whole surface takes nothing from any drawing, and
        // tells what is drawn that whole pixels bound it (shapes laid on
        // directly need a clip of boxes; an unclipped context has none to read).
        cairo_rectangle(cr, 0, 0, width_, height_);
        cairo_clip(cr);
        cairo_scale(cr, scale_, scale_);
        if (draw) draw(cr);
        cairo_destroy(cr);
    };
    if (std::any_of(kept.begin(), kept.end(), [&](const PixelRect& r) { return r == PixelRect{0, 0, width_, height_}; })) {
        // Every pixel kept, all of them cleared: a view tree draws what
        // paints as it did from the pictures it keeps, as in a part.
        clear();
        KeptDraw whole{{PixelRect{0, 0, width_, height_}}, true};
        cairo_surface_set_user_data(surface_, &keptKey, &whole, nullptr);
        drawOnto(surface_);
        cairo_surface_set_user_data(surface_, &keptKey, nullptr, nullptr);
        flush();
        return;
    }
    // Drawn whole and unclipped onto a frame of the same size, as a whole
    // draw is, and only the region copied in. A clip through what is drawn
    // makes Cairo composite it by another path (a clip path met with a box,
    // a coverage mask where there was none), a shade apart at some edges;
    // every pixel of an unclipped draw is what a whole draw makes of it.
    if (!scratch_) scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    KeptDraw state{std::move(kept)};
    // A drawing that covered the kept pixels first last time (a view tree
    // copying its backdrop in) is left to clear them or cover them again:
    // a panel-wide region is not cleared only to be written over.
    if (!keptCovered_) {
        clearRects(scratch_, state.rects);
        state.cleared = true;
    }
    const auto drawKept = [&] {
        cairo_surface_set_user_data(scratch_, &keptKey, &state, nullptr);
        drawOnto(scratch_);
        cairo_surface_set_user_data(scratch_, &keptKey, nullptr, nullptr);
    };
    drawKept();
    if (!state.cleared && !state.covered) {
        clearRects(scratch_, state.rects);
        state.cleared = true;
        drawKept();
    }
    keptCovered_ = state.covered;
    cairo_surface_flush(scratch_);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_surface(cr, scratch_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const PixelRect& r : state.rects) cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    cairo_fill(cr);
    cairo_destroy(cr);
    flush();
}

const std::vector<ViewSurface::PixelRect>* ViewSurface::keptOf(cairo_t* cr) {
    const auto* state = static_cast<const KeptDraw*>(cairo_surface_get_user_data(cairo_get_target(cr), &keptKey));
    return state ? &state->rects : nullptr;
}

void ViewSurface::clearKept(cairo_t* cr) {
    auto* state = static_cast<KeptDraw*>(cairo_surface_get_user_data(cairo_get_target(cr), &keptKey));
    if (!state || state->cleared || state->covered) return;
    cairo_surface_flush(cairo_get_target(cr));
    clearRects(cairo_get_target(cr), state->rects);
    state->cleared = true;
}

void ViewSurface::keptCovered(cairo_t* cr) {
    if (auto* state = static_cast<KeptDraw*>(cairo_surface_get_user_data(cairo_get_target(cr), &keptKey)))
        state->covered = true;
}

std::vector<std::uint32_t> ViewSurface::pixels() const { return surfaceRows(surface_); }

Image ViewSurface::image() const {
    const std::vector<std::uint32_t> words = pixels();
    std::vector<std::uint8_t> bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[i * 4] = static_cast<std::uint8_t>(words[i] >> 16);
        bytes[i * 4 + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        bytes[i * 4 + 2] = static_cast<std::uint8_t>(words[i]);
        bytes[i * 4 + 3] = static_cast<std::uint8_t>(words[i] >> 24);
    }
    Image picture = Image::rgba(width_, height_, std::move(bytes));
    picture.size = size_;
    return picture;
}

void ViewSurface::flush() const { cairo_surface_flush(surface_); }

const std::uint32_t* ViewSurface::row(int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                             cairo_image_surface_get_stride(surface_));
}

bool ViewSurface::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<std::vector<std::uint32_t>> ViewSurface::readPNG(const std::string& path, int& width, int& height) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return std::nullopt;
    }
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    auto out = surfaceRows(image);
    cairo_surface_destroy(image);
    return out;
}

}  // namespace kestrune
