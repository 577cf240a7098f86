#include "Kestrune/Views/ViewRenderer.hpp"

#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/ViewSymbols.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

void shapePath(cairo_t* cr, const ViewShape& shape, Rect r) {
    switch (shape.kind) {
        case ShapeKind::capsule: roundedRectPath(cr, r, std::min(r.size.width, r.size.height) / 2); return;
        case ShapeKind::circle: {
            const double radius = std::max(0.0, std::min(r.size.width, r.size.height) / 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, r.midX(), r.midY(), radius, 0, 2 * M_PI);
            cairo_close_path(cr);
            return;
        }
        case ShapeKind::roundedRect:
            if (shape.cornerRadii) roundedRectPath(cr, r, *shape.cornerRadii);
            else roundedRectPath(cr, r, shape.cornerRadius);
            return;
    }
}

void setColour(cairo_t* cr, const ViewColor& c, double opacity) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * opacity);
}

// The outline a node's shadow follows: its first background's shape, else its frame.
void drawShadow(cairo_t* cr, const ViewNode& node, Rect frame) {
    const ViewShadow& shadow = *node.shadow;
    if (!(shadow.colour.alpha > 0) || !std::isfinite(shadow.radius) || !std::isfinite(shadow.x) || !std::isfinite(shadow.y))
        return;
    ViewShape outline;
    outline.kind = ShapeKind::roundedRect;
    if (!node.backgrounds.empty()) outline = node.backgrounds.front();
    // A node drawn by its children (a tile's card) casts the shadow of its clip, if any.
    else if (node.clipShape) outline = *node.clipShape;
    const Rect moved = frame.offsetBy(shadow.x, shadow.y);
    // A blur drawn as rings that fade outwards, the outline itself at the centre.
    const int steps = std::clamp(static_cast<int>(std::ceil(shadow.radius)), 1, 8);
    for (int i = steps; i >= 1; --i) {
        const double grow = shadow.radius * i / steps;
        const Rect r{moved.origin.x - grow / 2, moved.origin.y - grow / 2, moved.size.width + grow, moved.size.height + grow};
        ViewShape ring = outline;
        if (ring.kind == ShapeKind::roundedRect) {
            ring.cornerRadius += grow / 2;
            if (ring.cornerRadii)
                for (auto& radius : *ring.cornerRadii) radius += grow / 2;
        }
        shapePath(cr, ring, r);
        setColour(cr, shadow.colour, 1.0 / (steps + 1));
        cairo_fill(cr);
    }
    shapePath(cr, outline, moved);
    setColour(cr, shadow.colour, 1.0 / (steps + 1));
    cairo_fill(cr);
}

Rect maskedRect(const ViewMask& mask, Rect f) {
    const double t = std::isfinite(mask.thickness) ? std::max(0.0, mask.thickness) : 0;
    switch (mask.edge) {
        case ViewMask::Edge::leading: return {f.origin.x, f.origin.y, std::min(t, f.size.width), f.size.height};
        case ViewMask::Edge::trailing: {
            const double w = std::min(t, f.size.width);
            return {f.maxX() - w, f.origin.y, w, f.size.height};
        }
        case ViewMask::Edge::top: return {f.origin.x, f.origin.y, f.size.width, std::min(t, f.size.height)};
        case ViewMask::Edge::bottom: {
            const double h = std::min(t, f.size.height);
            return {f.origin.x, f.maxY() - h, f.size.width, h};
        }
    }
    return f;
}

// Fills the current path with what a material is drawn as.
void fillMaterial(cairo_t* cr, ViewMaterial material, double opacity) {
    setColour(cr, materialFill(material), opacity);
    cairo_fill(cr);
}

void drawShape(cairo_t* cr, const ViewShape& shape, Rect frame) {
    if (shape.material) {
        shapePath(cr, shape, frame);
        fillMaterial(cr, *shape.material, shape.opacity);
    }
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
        if (inner.kind == ShapeKind::roundedRect) {
            inner.cornerRadius = std::max(0.0, shape.cornerRadius - half);
            if (inner.cornerRadii)
                for (auto& radius : *inner.cornerRadii) radius = std::max(0.0, radius - half);
        }
        shapePath(cr, inner, inset);
        setColour(cr, *shape.stroke, shape.opacity);
        cairo_set_line_width(cr, shape.strokeWidth);
        cairo_set_dash(cr, shape.dash.empty() ? nullptr : shape.dash.data(), static_cast<int>(shape.dash.size()), 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// What a subtree may paint: every frame, grown for a scale above 1 and for
// a shadow, with a margin for text or strokes past a frame.
Rect paintedBounds(const PlacedNode& placed, const ViewRenderer::ScaleOf& scaleOf, const ViewRenderer::ShiftOf& shiftOf) {
    const ViewNode& node = *placed.node;
    const double scale = scaleOf ? scaleOf(node) : node.scale;
    Rect frame = placed.frame;
    if (std::isfinite(scale) && scale > 1) {
        const double dx = frame.size.width * (scale - 1) / 2;
        const double dy = frame.size.height * (scale - 1) / 2;
        frame = Rect{frame.origin.x - dx, frame.origin.y - dy, frame.size.width * scale, frame.size.height * scale};
    }
    if (node.shadow) {
        const double grow = node.shadow->radius * 2 + std::max(std::abs(node.shadow->x), std::abs(node.shadow->y));
        frame = Rect{frame.origin.x - grow, frame.origin.y - grow, frame.size.width + 2 * grow,
                     frame.size.height + 2 * grow};
    }
    // A child's eased shift moves what it paints; the node's own is the caller's.
    for (const auto& child : placed.children) {
        const double shift = shiftOf ? shiftOf(*child.node) : 0;
        frame = frame.united(paintedBounds(child, scaleOf, shiftOf).offsetBy(std::isfinite(shift) ? shift : 0, 0));
    }
    return frame;
}

// What a node's group holds, in the space its own scale already applies to:
// its frame and what its children paint. Its own shadow is drawn before the
// group, outside it, so a lifted tile's group is not grown by its blur.
Rect groupBounds(const PlacedNode& placed, const ViewRenderer::ScaleOf& scaleOf, const ViewRenderer::ShiftOf& shiftOf) {
    Rect frame = placed.frame;
    for (const auto& child : placed.children) {
        const double shift = shiftOf ? shiftOf(*child.node) : 0;
        frame = frame.united(paintedBounds(child, scaleOf, shiftOf).offsetBy(std::isfinite(shift) ? shift : 0, 0));
    }
    return frame;
}

void drawNode(cairo_t* cr, const PlacedNode& placed, const TextSystem& text, const ViewRenderer::ScaleOf& scaleOf,
              const ViewRenderer::ShiftOf& shiftOf, const ViewRenderer::StyleOf& styleOf, const ViewColor& inherited) {
    const ViewNode& node = *placed.node;
    const ViewColor foreground = node.foreground.value_or(inherited);
    const double scale = scaleOf ? scaleOf(node) : node.scale;
    const std::optional<ViewStyle> eased = styleOf ? styleOf(node) : std::nullopt;
    const std::vector<ViewShape>& backgrounds = eased ? eased->backgrounds : node.backgrounds;
    const std::vector<ViewShape>& overlays = eased ? eased->overlays : node.overlays;
    const double opacity = eased ? eased->opacity : node.opacity;
    // A subtree at no opacity paints nothing: its group, text and shapes are skipped.
    if (opacity <= 0) return;
    const bool grouped = opacity < 1;
    cairo_save(cr);
    // An eased shift moves the whole subtree.
    if (const double shift = shiftOf ? shiftOf(node) : 0; shift != 0 && std::isfinite(shift)) cairo_translate(cr, shift, 0);
    if (scale != 1 && std::isfinite(scale)) {
        const double cx = placed.frame.origin.x + placed.frame.size.width / 2;
        const double cy = placed.frame.origin.y + placed.frame.size.height / 2;
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -cx, -cy);
    }
    if (node.shadow) drawShadow(cr, node, placed.frame);
    if (node.clipShape) {
        const cairo_antialias_t antialias = cairo_get_antialias(cr);
        if (node.clipAliased) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        shapePath(cr, *node.clipShape, placed.frame);
        cairo_clip(cr);
        cairo_set_antialias(cr, antialias);
    }
    if (node.mask) {
        const Rect band = maskedRect(*node.mask, placed.frame);
        cairo_rectangle(cr, band.origin.x, band.origin.y, band.size.width, band.size.height);
        cairo_clip(cr);
    }
    if (grouped) {
        // The group's surface takes the clip's extent: without this clip every
        // translucent node paid for a whole-surface group and its composite.
        // The bounds hold every frame and shadow; the margin is for glyphs and
        // antialiasing just past a frame. A wider one (32) made each dimmed
        // tile of the minimap composite five times its own pixels.
        constexpr double margin = 4;
        const Rect bounds = groupBounds(placed, scaleOf, shiftOf);
        if (std::isfinite(bounds.origin.x) && std::isfinite(bounds.origin.y) && std::isfinite(bounds.size.width) &&
            std::isfinite(bounds.size.height)) {
            cairo_rectangle(cr, bounds.origin.x - margin, bounds.origin.y - margin, bounds.size.width + 2 * margin,
                            bounds.size.height + 2 * margin);
            cairo_clip(cr);
        }
        cairo_push_group(cr);
    }
    if (node.visualEffect) {
        cairo_rectangle(cr, placed.frame.origin.x, placed.frame.origin.y, placed.frame.size.width,
                        placed.frame.size.height);
        fillMaterial(cr, node.visualEffect->material, 1);
    }
    for (const auto& shape : backgrounds) drawShape(cr, shape, placed.frame);
    if (node.paths) node.paths(placed.frame.size).draw(cr, placed.frame.origin.x, placed.frame.origin.y);
    if (node.kind == ViewNode::Kind::text && node.text) {
        const auto metrics = text.measure(*node.text);
        text.draw(cr, *node.text, placed.frame.origin.x,
                  placed.frame.origin.y + (placed.frame.size.height - metrics.height) / 2, foreground);
    }
    if (node.kind == ViewNode::Kind::symbol) {
        const ViewText glyph = ViewSymbols::text(node);
        const auto metrics = text.measure(glyph);
        const double x = placed.frame.origin.x + (placed.frame.size.width - metrics.width) / 2;
        const double y = placed.frame.origin.y + (placed.frame.size.height - metrics.height) / 2;
        if (!ViewSymbols::glyph(node.symbol)) {
            const double side = std::max(metrics.width, metrics.height);
            ViewShape square{ShapeKind::roundedRect, side / 4, std::nullopt, foreground, 1, {}, 1, std::nullopt};
            drawShape(cr, square,
                      {placed.frame.origin.x + (placed.frame.size.width - side) / 2,
                       placed.frame.origin.y + (placed.frame.size.height - side) / 2, side, side});
        }
        text.draw(cr, glyph, x, y, foreground);
    }
    if (node.kind == ViewNode::Kind::image && node.image && node.imageWidth > 0 && node.imageHeight > 0 &&
        node.image->size() >= static_cast<std::size_t>(node.imageWidth) * static_cast<std::size_t>(node.imageHeight)) {
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(node.image->data())), CAIRO_FORMAT_ARGB32,
            node.imageWidth, node.imageHeight, node.imageWidth * 4);
        cairo_save(cr);
        cairo_translate(cr, placed.frame.origin.x, placed.frame.origin.y);
        cairo_scale(cr, placed.frame.size.width / node.imageWidth, placed.frame.size.height / node.imageHeight);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), node.imageSmoothed ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
        if (node.imageSaturation < 1 && std::isfinite(node.imageSaturation)) {
            // Grey mixed in by saturation alone, over the image's own pixels.
            cairo_save(cr);
            cairo_rectangle(cr, placed.frame.origin.x, placed.frame.origin.y, placed.frame.size.width,
                            placed.frame.size.height);
            cairo_clip(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
            cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, std::clamp(1 - node.imageSaturation, 0.0, 1.0));
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    const auto& transform = node.contentTransform;
    const bool transformed = transform && transform->scale > 0 && std::isfinite(transform->scale) &&
                             std::isfinite(transform->offset.x) && std::isfinite(transform->offset.y);
    if (transformed) {
        cairo_save(cr);
        cairo_translate(cr, placed.frame.origin.x + transform->offset.x, placed.frame.origin.y + transform->offset.y);
        cairo_scale(cr, transform->scale, transform->scale);
        cairo_translate(cr, -placed.frame.origin.x, -placed.frame.origin.y);
    }
    for (const auto& child : placed.children) drawNode(cr, child, text, scaleOf, shiftOf, styleOf, foreground);
    if (transformed) cairo_restore(cr);
    for (const auto& shape : overlays) drawShape(cr, shape, placed.frame);
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0, 1.0));
    }
    cairo_restore(cr);
}

}  // namespace

void ViewRenderer::render(ViewSurface& surface, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf,
                          const ShiftOf& shiftOf, const StyleOf& styleOf) {
    surface.clear();
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_scale(cr, surface.scale(), surface.scale());
    draw(cr, root, text, scaleOf, shiftOf, styleOf);
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
}

void ViewRenderer::draw(cairo_t* cr, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf,
                        const ShiftOf& shiftOf, const StyleOf& styleOf) {
    if (root.node) drawNode(cr, root, text, scaleOf, shiftOf, styleOf, ViewColor{1, 1, 1, 1});
}

}  // namespace kestrune
