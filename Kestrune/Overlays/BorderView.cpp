/*
 * Keeps one rounded rectangle as the current shape and strokes it with cairo on request. render
 * updates the shape and runs onChange unless its input and the bounds all match the last drawing;
 * draw only reads the shape, flipping it to rows that run from the top.
 */
#include "Kestrune/Overlays/BorderView.hpp"

#include "Kestrune/Views/RoundedRectPath.hpp"

#include <cairo.h>

#include <algorithm>

namespace kestrune {

BorderView::BorderView(Rect frame) : bounds_(frame.size) {}

void BorderView::render(const SRGBColor& color, double width, double radius, const Rect& windowRect) {
    if (lastWindowRect && *lastWindowRect == windowRect && lastSize && *lastSize == bounds_ && lastWidth == width &&
        lastRadius == radius && lastStroke && *lastStroke == color)
        return;
    if (windowRect.size.width > 0 && windowRect.size.height > 0) {
        shape_.frame = Rect{Point{}, bounds_};
        shape_.path = windowRect;
        // Half the shorter side is the limit: a 300 by 16 rectangle with radius 10 gets corners of
        // 8.
        shape_.cornerSize = std::min(std::min(windowRect.size.height, windowRect.size.width) * 0.5, radius);
        shape_.stroke = color;
        shape_.lineWidth = width;
        shape_.animationsDisabled = true;
        lastWindowRect = windowRect;
        lastSize = bounds_;
        lastWidth = width;
        lastRadius = radius;
        lastStroke = color;
    } else {
        shape_.path.reset();
        // Forgetting the size makes a later render of the earlier rectangle count as a change, so
        // the ring comes back.
        lastSize.reset();
    }
    changed();
}

void BorderView::changed() {
    ++layerChanges_;
    if (onChange) onChange();
}

void BorderView::draw(cairo_t* cr) const {
    if (!shape_.path || !shape_.stroke) return;
    cairo_save(cr);
    const Rect& frame = shape_.frame;
    cairo_rectangle(cr, frame.origin.x, bounds_.height - frame.maxY(), frame.size.width, frame.size.height);
    cairo_clip(cr);
    // The path is bottom-left; the surface's rows run from the top.
    const Rect& path = *shape_.path;
    // In a view 100 high, a path at y 10 with height 30 has maxY 40 and so starts 60 from the top.
    const Rect top{path.origin.x, bounds_.height - path.maxY(), path.size.width, path.size.height};
    roundedRectPath(cr, top, shape_.cornerSize);
    const SRGBColor& stroke = *shape_.stroke;
    cairo_set_source_rgba(cr, stroke.red, stroke.green, stroke.blue, stroke.alpha);
    cairo_set_line_width(cr, shape_.lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace kestrune
