/*
 * Draws shapes, text, images and bitmaps through Cairo in y-up points, and provides a second
 * context that notes such calls as entries without drawing them. The Cairo context borrows its
 * `cairo_t`: the constructor saves its state and flips the axis, and the destructor closes open
 * layers and restores it, so the `cairo_t` must outlive the object and callers must balance their
 * saves. Layers are Cairo groups paired with a stack of alphas. Text and bitmaps run top down, so
 * they turn the axis back inside a save of their own.
 */
#include "Kestrune/Views/GraphicsContext.hpp"

#include "Kestrune/Views/DrawnImage.hpp"
#include "Kestrune/Views/RoundedRectPath.hpp"

#include <cairo.h>

#include <algorithm>
#include <string>

namespace kestrune {

// The canvas's y axis turned up: every drawing below is in y-up points.
CairoGraphicsContext::CairoGraphicsContext(cairo_t* cr, double height, const TextSystem& text)
    : GraphicsContext(text), cr_(cr) {
    // Paired with the restore in the destructor. With a height of 100, a point at y = 10 lands 90
    // below the canvas's top.
    cairo_save(cr_);
    cairo_translate(cr_, 0, height);
    cairo_scale(cr_, 1, -1);
}

// Layers left open are composited first, because Cairo treats a restore inside an open group as an
// error.
CairoGraphicsContext::~CairoGraphicsContext() {
    while (!layers_.empty()) endLayer();
    cairo_restore(cr_);
}

void CairoGraphicsContext::save() { cairo_save(cr_); }
void CairoGraphicsContext::restore() { cairo_restore(cr_); }
void CairoGraphicsContext::translate(double x, double y) { cairo_translate(cr_, x, y); }
void CairoGraphicsContext::scale(double x, double y) { cairo_scale(cr_, x, y); }

// Drawings collect in a group and fade as one when it ends, so overlapping shapes do not show
// through each other. Saves and layers must nest: a save made inside the layer has to be restored
// before `endLayer`.
void CairoGraphicsContext::beginLayer(double alpha) {
    cairo_push_group(cr_);
    layers_.push_back(std::clamp(alpha, 0.0, 1.0));
}

void CairoGraphicsContext::endLayer() {
    // A call without an open layer does nothing; popping a group that was never pushed would put
    // the `cairo_t` into an error state.
    if (layers_.empty()) return;
    const double alpha = layers_.back();
    layers_.pop_back();
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
}

void CairoGraphicsContext::fillRect(const Rect& rect, const ViewColor& colour) {
    // The current path is not part of what `cairo_save` keeps, so a leftover one would be filled
    // along with this rectangle.
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_source_rgba(cr_, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_fill(cr_);
}

void CairoGraphicsContext::fillRoundedRect(const Rect& rect, double radius, const ViewColor& colour) {
    cairo_new_path(cr_);
    roundedRectPath(cr_, rect, radius);
    cairo_set_source_rgba(cr_, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_fill(cr_);
}

// The line is centred on the rectangle's edge: a width of 2 covers 1 inside and 1 outside.
void CairoGraphicsContext::strokeRoundedRect(const Rect& rect, double radius, double lineWidth,
                                             const ViewColor& colour, const std::vector<double>& dash,
                                             double dashPhase) {
    cairo_new_path(cr_);
    roundedRectPath(cr_, rect, radius);
    cairo_set_source_rgba(cr_, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_set_line_width(cr_, lineWidth);
    // An empty `dash` passes a count of 0, which means a solid line.
    cairo_set_dash(cr_, dash.data(), static_cast<int>(dash.size()), dashPhase);
    cairo_stroke(cr_);
    // The dash would otherwise stay set for later strokes on the same `cairo_t`.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

// Text is laid out top down: the line box's top-left corner, with the axis
// turned back for it.
void CairoGraphicsContext::drawText(const ViewText& text, Point origin, const ViewColor& colour) {
    const TextMetrics metrics = measure(text);
    cairo_save(cr_);
    // `origin` is the line box's lower corner in y-up points, so the pen moves up by the height
    // before the flip: origin y 20 and height 14 put the text's top at 34.
    cairo_translate(cr_, origin.x, origin.y + metrics.height);
    cairo_scale(cr_, 1, -1);
    textSystem().draw(cr_, text, 0, 0, colour);
    cairo_restore(cr_);
}

void CairoGraphicsContext::drawImage(const DrawnImage& image, const Rect& rect, double alpha,
                                     const std::optional<ViewColor>& tint) {
    // Empty sizes stop here, since they would divide by zero or give a scale that cannot be
    // inverted, which is an error in Cairo.
    if (!image.handler || image.size.width <= 0 || image.size.height <= 0 || rect.size.width <= 0 ||
        rect.size.height <= 0)
        return;
    cairo_save(cr_);
    cairo_translate(cr_, rect.origin.x, rect.origin.y);
    // The handler works in the image's own size: a 16 × 16 image in a 32 × 24 rectangle is scaled
    // by 2 and 1.5.
    cairo_scale(cr_, rect.size.width / image.size.width, rect.size.height / image.size.height);
    if (image.flipped) {
        cairo_translate(cr_, 0, image.size.height);
        cairo_scale(cr_, 1, -1);
    }
    const Rect destination{0, 0, image.size.width, image.size.height};
    // The group lets alpha or tint apply once to the finished drawing. The handler must close the
    // layers and saves it opens, or the pop below would not match this push. Its answer is not
    // used: whatever it drew is composited.
    cairo_push_group(cr_);
    (void)image.handler(*this, destination);
    cairo_pattern_t* drawn = cairo_pop_group(cr_);
    if (image.isTemplate && tint) {
        // The drawing's coverage in the tint's colour.
        cairo_set_source_rgba(cr_, tint->red, tint->green, tint->blue, tint->alpha * alpha);
        // Only the drawing's alpha counts here; its colours are lost. A template without a tint
        // takes the other branch and keeps them.
        cairo_mask(cr_, drawn);
    } else {
        cairo_set_source(cr_, drawn);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_pattern_destroy(drawn);
    cairo_restore(cr_);
}

// Our RGBA bytes are premultiplied; Cairo's ARGB32 words lie in memory as
// B, G, R, A, so red and blue trade places in a copy (an icon is small).
void CairoGraphicsContext::drawBitmap(const Image& image, const Rect& rect, double alpha) {
    if (!image.pixels || image.pixelWidth <= 0 || image.pixelHeight <= 0 || rect.size.width <= 0 ||
        rect.size.height <= 0)
        return;
    const auto rows = static_cast<std::size_t>(image.pixelHeight);
    const auto width = static_cast<std::size_t>(image.pixelWidth);
    const auto stride = static_cast<std::size_t>(image.bytesPerRow);
    // Rows may carry padding but not fall short: 16 pixels need a stride of at least 64, and 16
    // such rows 1024 bytes.
    if (stride < width * 4 || image.pixels->size() < stride * rows) return;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.pixelWidth, image.pixelHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const auto outStride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const std::uint8_t* in = image.pixels->data();
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            // Each side steps by its own stride, as Cairo chooses the surface's row length itself.
            const std::uint8_t* from = in + y * stride + x * 4;
            unsigned char* to = out + y * outStride + x * 4;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    // Cairo must be told of pixels written behind its back before it draws from the surface.
    cairo_surface_mark_dirty(surface);
    cairo_save(cr_);
    // The rows run from the top: drawn with the axis turned back.
    cairo_translate(cr_, rect.origin.x, rect.origin.y + rect.size.height);
    // One unit is now one bitmap pixel: 32 pixels across 16 points give a scale of 0.5.
    cairo_scale(cr_, rect.size.width / image.pixelWidth, -rect.size.height / image.pixelHeight);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BEST);
    // Samples past the border repeat the edge pixels, so scaling does not fade the edges into
    // transparency. The clip below then keeps the extended colour inside the rectangle.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, image.pixelWidth, image.pixelHeight);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

void RecordingGraphicsContext::translate(double x, double y) {
    Entry entry = Entry::of(Entry::Kind::translate);
    entry.point = Point{x, y};
    add(std::move(entry));
}

void RecordingGraphicsContext::scale(double x, double y) {
    Entry entry = Entry::of(Entry::Kind::scale);
    entry.point = Point{x, y};
    add(std::move(entry));
}

void RecordingGraphicsContext::beginLayer(double alpha) {
    Entry entry = Entry::of(Entry::Kind::beginLayer);
    // Kept as given, while the Cairo context clamps it: 1.5 is recorded as 1.5.
    entry.value = alpha;
    add(std::move(entry));
}

void RecordingGraphicsContext::fillRect(const Rect& rect, const ViewColor& colour) {
    Entry entry = Entry::of(Entry::Kind::fillRect);
    entry.rect = rect;
    entry.colour = colour;
    add(std::move(entry));
}

void RecordingGraphicsContext::fillRoundedRect(const Rect& rect, double radius, const ViewColor& colour) {
    Entry entry = Entry::of(Entry::Kind::fillRoundedRect);
    entry.rect = rect;
    entry.value = radius;
    entry.colour = colour;
    add(std::move(entry));
}

void RecordingGraphicsContext::strokeRoundedRect(const Rect& rect, double radius, double lineWidth,
                                                 const ViewColor& colour, const std::vector<double>& dash,
                                                 double dashPhase) {
    Entry entry = Entry::of(Entry::Kind::strokeRoundedRect);
    entry.rect = rect;
    // `value` holds the line width here, whereas `fillRoundedRect` puts the radius there; the
    // stroke's radius is in `point.x`.
    entry.value = lineWidth;
    entry.point = Point{radius, 0};
    entry.colour = colour;
    entry.dash = dash;
    entry.dashPhase = dashPhase;
    add(std::move(entry));
}

void RecordingGraphicsContext::drawText(const ViewText& text, Point origin, const ViewColor& colour) {
    Entry entry = Entry::of(Entry::Kind::text);
    entry.point = origin;
    entry.colour = colour;
    entry.text = text;
    add(std::move(entry));
}

// The handler is not run, so what it would draw leaves no entries; the image is known by its
// accessibility description alone.
void RecordingGraphicsContext::drawImage(const DrawnImage& image, const Rect& rect, double alpha,
                                         const std::optional<ViewColor>& tint) {
    Entry entry = Entry::of(Entry::Kind::image);
    entry.rect = rect;
    entry.value = alpha;
    entry.colour = tint;
    entry.image = image.accessibilityDescription;
    entry.isTemplate = image.isTemplate;
    add(std::move(entry));
}

void RecordingGraphicsContext::drawBitmap(const Image& image, const Rect& rect, double alpha) {
    Entry entry = Entry::of(Entry::Kind::bitmap);
    entry.rect = rect;
    entry.value = alpha;
    // A bitmap is noted by its pixel size, such as 32×32, and its bytes are not looked at, so one
    // without pixels is recorded too.
    entry.image = std::to_string(image.pixelWidth) + "\u00D7" + std::to_string(image.pixelHeight);
    add(std::move(entry));
}

std::vector<RecordingGraphicsContext::Entry> RecordingGraphicsContext::texts() const {
    std::vector<Entry> out;
    for (const Entry& entry : entries_)
        if (entry.kind == Entry::Kind::text) out.push_back(entry);
    return out;
}

}  // namespace kestrune
