#include "Kestrune/Views/ViewRenderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

void shapePath(cairo_t* cr, const ViewShape& shape, Rect r) {
    const double radius = std::clamp(shape.kind == ShapeKind::capsule ? std::min(r.size.width, r.size.height) / 2
                                                                      : shape.cornerRadius,
                                     0.0, std::min(r.size.width, r.size.height) / 2);
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColour(cairo_t* cr, const ViewColor& c, double opacity) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * opacity);
}

void drawShape(cairo_t* cr, const ViewShape& shape, Rect frame) {
    if (shape.fill) {
        shapePath(cr, shape, frame);
        setColour(cr, *shape.fill, shape.opacity);
        cairo_fill(cr);
    }
    if (shape.stroke && shape.strokeWidth > 0) {
        // Inside the edge: the path runs half the width in.
        const double half = shape.strokeWidth / 2;
        const Rect inset{frame.origin.x + half, frame.origin.y + half, std::max(0.0, frame.size.width - shape.strokeWidth),
                         std::max(0.0, frame.size.height - shape.strokeWidth)};
        ViewShape inner = shape;
        if (inner.kind == ShapeKind::roundedRect) inner.cornerRadius = std::max(0.0, shape.cornerRadius - half);
        shapePath(cr, inner, inset);
        setColour(cr, *shape.stroke, shape.opacity);
        cairo_set_line_width(cr, shape.strokeWidth);
        cairo_set_dash(cr, shape.dash.empty() ? nullptr : shape.dash.data(), static_cast<int>(shape.dash.size()), 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void drawNode(cairo_t* cr, const PlacedNode& placed, const TextSystem& text, const ViewRenderer::ScaleOf& scaleOf,
              const ViewColor& inherited) {
    const ViewNode& node = *placed.node;
    const ViewColor foreground = node.foreground.value_or(inherited);
    const double scale = scaleOf ? scaleOf(node) : node.scale;
    const bool grouped = node.opacity < 1;
    cairo_save(cr);
    if (scale != 1 && std::isfinite(scale)) {
        const double cx = placed.frame.origin.x + placed.frame.size.width / 2;
        const double cy = placed.frame.origin.y + placed.frame.size.height / 2;
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -cx, -cy);
    }
    if (grouped) cairo_push_group(cr);
    if (node.visualEffect) ViewVisualEffect::draw(cr, *node.visualEffect, placed.frame);
    for (const auto& shape : node.backgrounds) drawShape(cr, shape, placed.frame);
    if (node.kind == ViewNode::Kind::text && node.text) {
        const auto metrics = text.measure(*node.text);
        text.draw(cr, *node.text, placed.frame.origin.x,
                  placed.frame.origin.y + (placed.frame.size.height - metrics.height) / 2, foreground);
    }
    for (const auto& child : placed.children) drawNode(cr, child, text, scaleOf, foreground);
    for (const auto& shape : node.overlays) drawShape(cr, shape, placed.frame);
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::clamp(node.opacity, 0.0, 1.0));
    }
    cairo_restore(cr);
}

}  // namespace

void ViewRenderer::render(ViewSurface& surface, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf) {
    surface.clear();
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_scale(cr, surface.scale(), surface.scale());
    draw(cr, root, text, scaleOf);
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
}

void ViewRenderer::draw(cairo_t* cr, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf) {
    if (root.node) drawNode(cr, root, text, scaleOf, ViewColor{1, 1, 1, 1});
}

}  // namespace kestrune
