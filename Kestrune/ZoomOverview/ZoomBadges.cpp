/*
 * Sizes, renders and draws the rounded label badges, with `badgeText` supplying the one font used
 * for both measuring and drawing. A size comes from the injected measure function or the text
 * system, gets padding and is cached by label. An image is a fresh Cairo surface that
 * `drawZoomBadge` paints in points under a scale, then stored under the caller's key. The two
 * caches are plain members without locking, so calls belong on one thread.
 */
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"

#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/TextSystem.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

struct BadgeLook {
    ViewColor fill;
    ViewColor stroke;
    ViewColor text;
};

BadgeLook badgeLook(bool dark) {
    if (dark) return {ViewColor{0.12, 0.12, 0.12, 0.88}, ViewColor{1, 1, 1, 0.25}, ViewColor{1, 1, 1, 1}};
    return {ViewColor{1, 1, 1, 0.92}, ViewColor{0, 0, 0, 0.18}, ViewColor{0, 0, 0, 1}};
}

void setBadgeColour(cairo_t* cr, const ViewColor& colour) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

}  // namespace

// The destructor releases the surface reference that the constructor took over, so whoever creates
// the image must not destroy the surface too.
ZoomBadgeImage::~ZoomBadgeImage() {
    if (surface_) cairo_surface_destroy(surface_);
}

ZoomBadges::ZoomBadges(const TextSystem* text, Measure measure) : text_(text), measure_(std::move(measure)) {}

ViewText ZoomBadges::badgeText(const std::string& label) {
    ViewText text;
    text.runs.push_back(TextRun{label, fontSize, FontWeight::semibold});
    return text;
}

// The injected function wins over the text system. With neither, the size is zero and the badge
// shrinks to its padding.
Size ZoomBadges::measure(const std::string& label) const {
    if (measure_) return measure_(label);
    if (!text_) return Size{0, 0};
    const TextMetrics metrics = text_->measure(badgeText(label));
    return Size{metrics.width, metrics.height};
}

Size ZoomBadges::zoomBadgeSize(const std::string& label) {
    if (auto found = badgeSizeCache_.find(label); found != badgeSizeCache_.end()) return found->second;
    const Size text = measure(label);
    // The width never falls below the height, so a narrow label gets a square: text 8 by 22 gives
    // 26 by 26, while 30 by 22 gives 40 by 26.
    const Size size{std::max(text.width + 10, text.height + 4), text.height + 4};
    badgeSizeCache_.emplace(label, size);
    return size;
}

// Renders on each call and replaces what `key` held; earlier holders keep their image through the
// shared pointer.
std::shared_ptr<const ZoomBadgeImage> ZoomBadges::zoomBadgeImage(const std::string& label, bool dark,
                                                                 const std::string& key, Size size, double scale) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // Rounding up keeps a fractional edge inside the surface, and the minimum of 1 keeps an empty
    // size drawable: 26.5 points at scale 2 gives 53 pixels.
    const int width = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawZoomBadge(cr, label, Rect{Point{0, 0}, size}, dark);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto image = std::make_shared<const ZoomBadgeImage>(surface, size);
    badgeImageCache_[key] = image;
    return image;
}

void ZoomBadges::drawZoomBadge(cairo_t* cr, const std::string& label, const Rect& rect, bool dark) const {
    const BadgeLook look = badgeLook(dark);
    cairo_save(cr);
    // The half-point inset keeps the 1-point stroke, which straddles the path, inside `rect`.
    roundedRectPath(cr, rect.insetBy(inset, inset), cornerRadius);
    setBadgeColour(cr, look.fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setBadgeColour(cr, look.stroke);
    cairo_stroke(cr);
    if (text_) {
        const ViewText text = badgeText(label);
        const Size size = measure(label);
        text_->draw(cr, text, rect.midX() - size.width * 0.5, rect.midY() - size.height * 0.5, look.text);
    }
    cairo_restore(cr);
}

}  // namespace kestrune
