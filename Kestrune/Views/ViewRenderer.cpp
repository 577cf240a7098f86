#include "Kestrune/Views/ViewRenderer.hpp"

#include "Kestrune/Views/DirectTarget.hpp"
#include "Kestrune/Views/FadeBands.hpp"
#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/ScaledImages.hpp"
#include "Kestrune/Views/ShadowCoverage.hpp"
#include "Kestrune/Views/ShapeRaster.hpp"
#include "Kestrune/Views/ViewGroupCache.hpp"
#include "Kestrune/Views/ViewPaintRecord.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewShapePath.hpp"
#include "Kestrune/Views/ViewSymbols.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace kestrune {

namespace {

void setColour(cairo_t* cr, const ViewColor& c, double opacity) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * opacity);
}

// The rings of a node's shadow, none when it casts nothing. The outline a
// node's shadow follows: its first background's shape, else its frame.
std::optional<ShadowRings> shadowRings(const ViewNode& node, Rect frame) {
    const ViewShadow& shadow = *node.shadow;
    if (!(shadow.colour.alpha > 0) || !std::isfinite(shadow.radius) || !std::isfinite(shadow.x) || !std::isfinite(shadow.y))
        return std::nullopt;
    ShadowRings rings;
    rings.outline.kind = ShapeKind::roundedRect;
    if (!node.backgrounds.empty()) rings.outline = node.backgrounds.front();
    // A node drawn by its children (a tile's card) casts the shadow of its clip, if any.
    else if (node.clipShape) rings.outline = *node.clipShape;
    rings.moved = frame.offsetBy(shadow.x, shadow.y);
    rings.radius = shadow.radius;
    return rings;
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

// A node shown through a fade of `lead` and `trail` points at the two ends
// of `frame` along one axis, drawn by `draw` straight onto the target: the
// pixels of each faded band are copied before and mixed back in after, by
// the gradient's complement (a group shown through a mask g gives g times
// what the node drew over them plus 1 − g times what they held). Only the
// bands' pixels are touched again, where a group the node's size was
// cleared, filled and masked whole. False when the target or transform does
// not allow it, nothing drawn.
bool drawFadedEdges(cairo_t* cr, const Rect& frame, const Rect& reach, bool horizontal, double lead, double trail,
                    const std::function<void()>& draw) {
    const auto direct = directTarget(cr);
    if (!direct) return false;
    cairo_surface_t* target = direct->surface;
    const double ox = direct->offsetX, oy = direct->offsetY;
    const cairo_matrix_t& m = direct->matrix;
    const Rect drawn = reach.united(frame);
    if (!std::isfinite(drawn.minX()) || !std::isfinite(drawn.minY()) || !std::isfinite(drawn.maxX()) ||
        !std::isfinite(drawn.maxY()))
        return false;
    // The device pixels drawing can reach: the node's reach within the clip and the target.
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const double x0 = std::max({std::floor(m.xx * drawn.minX() + m.x0), std::floor(cx0), -ox});
    const double y0 = std::max({std::floor(m.yy * drawn.minY() + m.y0), std::floor(cy0), -oy});
    const double x1 = std::min({std::ceil(m.xx * drawn.maxX() + m.x0), std::ceil(cx1), width - ox});
    const double y1 = std::min({std::ceil(m.yy * drawn.maxY() + m.y0), std::ceil(cy1), height - oy});
    if (!(x1 > x0 && y1 > y0)) {
        draw();
        return true;
    }
    // Along the axis, the device line where each fade ends, rounded into the
    // opaque middle: between them the gradient is 1 and nothing is mixed.
    const double k = horizontal ? m.xx : m.yy, k0 = horizontal ? m.x0 : m.y0;
    const double start = k * (horizontal ? frame.minX() : frame.minY()) + k0;
    const double end = k * (horizontal ? frame.maxX() : frame.maxY()) + k0;
    const double low = horizontal ? x0 : y0, high = horizontal ? x1 : y1;
    const double leadEnd = lead > 0 ? std::min(std::ceil(start + k * lead), high) : low;
    const double trailStart = trail > 0 ? std::max(std::floor(end - k * trail), low) : high;
    if (leadEnd > trailStart) return false;
    struct Band {
        Rect box;
        /// What `under` shows, copied over whole: not cleared first.
        std::unique_ptr<std::uint32_t[]> pixels;
        std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> under;
    };
    std::vector<Band> bands;
    const auto band = [&](double from, double to) {
        if (!(to > from)) return;
        const Rect box = horizontal ? Rect{from, y0, to - from, y1 - y0} : Rect{x0, from, x1 - x0, to - from};
        bands.push_back({box, nullptr, nullptr});
    };
    if (lead > 0) band(low, leadEnd);
    if (trail > 0) band(trailStart, high);
    cairo_surface_flush(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (Band& b : bands) {
        const int w = static_cast<int>(b.box.width()), h = static_cast<int>(b.box.height());
        b.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        b.under.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.pixels.get()),
                                                          CAIRO_FORMAT_ARGB32, w, h, w * 4));
        if (cairo_surface_status(b.under.get()) != CAIRO_STATUS_SUCCESS) return false;
        const unsigned char* from = cairo_image_surface_get_data(target);
        unsigned char* to = cairo_image_surface_get_data(b.under.get());
        const int toStride = cairo_image_surface_get_stride(b.under.get());
        const int px = static_cast<int>(b.box.minX() + ox), py = static_cast<int>(b.box.minY() + oy);
        for (int row = 0; row < h; ++row)
            std::memcpy(to + static_cast<std::ptrdiff_t>(row) * toStride,
                        from + static_cast<std::ptrdiff_t>(py + row) * stride + static_cast<std::ptrdiff_t>(px) * 4,
                        static_cast<std::size_t>(w) * 4);
        cairo_surface_mark_dirty(b.under.get());
    }
    draw();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The complement of the node's gradient, in device space.
    cairo_pattern_t* keep = horizontal ? cairo_pattern_create_linear(start, 0, end, 0)
                                       : cairo_pattern_create_linear(0, start, 0, end);
    const double length = (end - start) / k;
    cairo_pattern_add_color_stop_rgba(keep, 0, 0, 0, 0, lead > 0 ? 1 : 0);
    cairo_pattern_add_color_stop_rgba(keep, lead / length, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(keep, 1 - trail / length, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(keep, 1, 0, 0, 0, trail > 0 ? 1 : 0);
    for (const Band& b : bands) {
        const ViewSurface::PixelRect box{static_cast<int>(b.box.minX()), static_cast<int>(b.box.minY()),
                                         static_cast<int>(b.box.maxX()), static_cast<int>(b.box.maxY())};
        mixFadeBand(cr, *direct, box, b.under.get(), keep, horizontal);
    }
    cairo_pattern_destroy(keep);
    cairo_restore(cr);
    return true;
}

// Fills the current path with what a material is drawn as.
void fillMaterial(cairo_t* cr, ViewMaterial material, double opacity) {
    setColour(cr, materialFill(material), opacity);
    cairo_fill(cr);
}

// A shape with a curve in its outline.
bool curvedOutline(const ViewShape& shape) {
    if (shape.kind != ShapeKind::roundedRect) return true;
    if (shape.cornerRadii)
        return std::any_of(shape.cornerRadii->begin(), shape.cornerRadii->end(), [](double r) { return r > 0; });
    return shape.cornerRadius > 0;
}

void applyClip(cairo_t* cr, const ViewNode& node, const Rect& frame);

/// A node's curved clip that a shape is drawn under, not yet applied to the target.
struct PendingClip {
    const ViewNode& node;
    Rect frame;
};

void drawShape(cairo_t* cr, const ViewShape& shape, Rect frame, const PendingClip* pending = nullptr) {
    // Under a clip not yet applied, a fill or border is laid on where it
    // meets the clip (ShapeRaster); anything else is drawn under the clip.
    if (pending && (shape.material || pending->node.clipAliased)) {
        cairo_save(cr);
        applyClip(cr, pending->node, pending->frame);
        drawShape(cr, shape, frame);
        cairo_restore(cr);
        return;
    }
    std::optional<ShapeRaster::Clip> clip;
    if (pending) clip.emplace(ShapeRaster::Clip{*pending->node.clipShape, pending->frame});
    const ShapeRaster::Clip* ownClip = clip ? &*clip : nullptr;
    // Cairo's own drawing under the pending clip.
    const auto clipped = [&](const auto& draw) {
        if (pending) {
            cairo_save(cr);
            applyClip(cr, pending->node, pending->frame);
        }
        draw();
        if (pending) cairo_restore(cr);
    };
    if (shape.material) {
        shapePath(cr, shape, frame);
        fillMaterial(cr, *shape.material, shape.opacity);
    }
    if (shape.fill) {
        if (!ShapeRaster::fill(cr, shape, frame, *shape.fill, shape.opacity, ownClip))
            clipped([&] {
                setColour(cr, *shape.fill, shape.opacity);
                shapePath(cr, shape, frame);
                cairo_fill(cr);
            });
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
        if (ShapeRaster::stroke(cr, inner, inset, shape.strokeWidth, *shape.stroke, shape.opacity, ownClip))
            return;
        clipped([&] {
            setColour(cr, *shape.stroke, shape.opacity);
            shapePath(cr, inner, inset);
            cairo_set_line_width(cr, shape.strokeWidth);
            cairo_set_dash(cr, shape.dash.empty() ? nullptr : shape.dash.data(), static_cast<int>(shape.dash.size()),
                           0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        });
    }
}

// What each node of a tree may paint, measured once before a draw, in
// drawing order (parents before their children).
struct NodeBounds {
    /// Where the node and its subtree paint, in the space its parent draws in.
    Rect reach;
    /// What its group holds (a translucent node's): its own drawing and its
    /// children's, in the space its own scale already applies to. Its shadow is
    /// drawn before the group, outside it, so a lifted tile's group is not
    /// grown by its blur.
    Rect group;
    /// The index just past its subtree.
    std::size_t end = 0;
    double scale = 1;
    double shift = 0;
};

Rect scaledAbout(const Rect& r, double k, double cx, double cy) {
    if (r.isNull()) return r;
    return Rect{cx + k * (r.minX() - cx), cy + k * (r.minY() - cy), k * r.width(), k * r.height()};
}

void measureBounds(const PlacedNode& placed, const ViewRenderer::ScaleOf& scaleOf, const ViewRenderer::ShiftOf& shiftOf,
                   std::vector<NodeBounds>& out) {
    const ViewNode& node = *placed.node;
    const std::size_t at = out.size();
    out.push_back({});
    Rect children = Rect::null();
    for (const auto& child : placed.children) {
        const std::size_t childAt = out.size();
        measureBounds(child, scaleOf, shiftOf, out);
        children = children.united(out[childAt].reach);
    }
    const auto& t = node.contentTransform;
    if (t && t->scale > 0 && std::isfinite(t->scale) && std::isfinite(t->offset.x) && std::isfinite(t->offset.y) &&
        !children.isNull())
        children = Rect{placed.frame.minX() + t->offset.x + t->scale * (children.minX() - placed.frame.minX()),
                        placed.frame.minY() + t->offset.y + t->scale * (children.minY() - placed.frame.minY()),
                        t->scale * children.width(), t->scale * children.height()};
    NodeBounds& bounds = out[at];
    bounds.scale = scaleOf ? scaleOf(node) : node.scale;
    bounds.shift = shiftOf ? shiftOf(node) : 0;
    bounds.group = ownInk(placed).united(children);
    Rect reach = bounds.group.united(shadowInk(node, placed.frame));
    if (bounds.scale != 1 && std::isfinite(bounds.scale))
        reach = scaledAbout(reach, std::max(0.0, bounds.scale), placed.frame.midX(), placed.frame.midY());
    if (bounds.shift != 0 && std::isfinite(bounds.shift)) reach = reach.offsetBy(bounds.shift, 0);
    bounds.reach = reach;
    bounds.end = out.size();
}

/// Whether a rectangle of the current user space reaches into one of the device rectangles `kept`.
bool reachesKept(cairo_t* cr, const Rect& r, const std::vector<Rect>& kept) {
    if (r.isNull()) return false;
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return true;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return std::any_of(kept.begin(), kept.end(), [&](const Rect& k) {
        return std::max(x0, x1) > k.minX() && std::min(x0, x1) < k.maxX() && std::max(y0, y1) > k.minY() &&
               std::min(y0, y1) < k.maxY();
    });
}

/// A clip in effect, in device pixels: a frame with round corners of this
/// radius, or the circle of that radius in its middle.
struct DeviceClip {
    Rect frame;
    double radius = 0;
    bool circle = false;
};

struct DrawPass {
    const TextSystem& text;
    const ViewPresented shown;
    std::vector<NodeBounds> bounds;
    /// The device pixels kept of this draw (a redraw's region, else the
    /// clip's extents): a subtree wholly outside them is not drawn.
    std::vector<Rect> kept;
    /// Where translucent subtrees' pictures are kept; they are composited
    /// from it only in a redraw, of a part or of all the surface's pixels
    /// (a draw onto what a context already holds draws all).
    ViewGroupCache* groups = nullptr;
    /// Drawn in a redraw (`ViewSurface::redraw`), of a part or of every pixel.
    bool partial = false;
    /// The clips of the nodes being drawn, outermost first.
    std::vector<DeviceClip> clips;
    /// A subtree was skipped as outside what is kept, since this was last cleared.
    bool culled = false;
    /// A group's picture is being drawn to be kept: the groups inside it draw as they are.
    bool capturing = false;
    /// Nothing has been drawn onto the kept pixels yet: they are clear.
    bool pristine = false;
    /// Drawing a backdrop's pixels: a node's shapes under its children, nothing else.
    bool backdropOnly = false;
    /// The node whose shadow, effect and backgrounds were copied in from its backdrop.
    const ViewNode* copiedBackdrop = nullptr;
    /// A curved clip the node drawn next takes only where it draws outside
    /// it, set by its parent (see drawContent).
    const PendingClip* pushedClip = nullptr;
    /// The clip the node being drawn hands on so to its children.
    const PendingClip* childrenClip = nullptr;
    /// A pushed clip the node being drawn takes on its own shapes alone (a
    /// leaf of shapes), from their coverage within it.
    const PendingClip* shapesClip = nullptr;
    /// The opacity the node drawn next takes over from its parent, which draws no group.
    double carried = 1;
    /// The outermost kept subtree being drawn that nothing in animates.
    const PlacedNode* still = nullptr;
    /// The child of the node being drawn that takes its opacity, and the opacity.
    std::optional<std::pair<std::size_t, double>> heir{};
    /// A redraw of every pixel of the target.
    bool whole = false;
    /// The node with a gradient mask whose group is being drawn.
    const ViewNode* masking = nullptr;
    /// Device pixels of the target owed one value, not yet written (a render
    /// clears its surface first): the plain fills the first nodes lay over
    /// all of them (a panel's dimmed backdrop) are mixed into that value, and
    /// it is written once, before anything else is drawn there.
    struct Owed {
        ViewSurface::PixelRect box;
        std::uint32_t pixel = 0;
    };
    std::optional<Owed> owed{};
};

/// An image node's frame grown by what its drawing reaches past the edge: a
/// device pixel laid on whole pixels (a point, at a scale of 1 or more), or
/// a few source pixels scaled as drawn where Cairo's filter spreads them;
/// none when that is not finite. The node has a size in pixels.
std::optional<Rect> imageReach(const ViewNode& node, const Rect& frame) {
    const double spread =
        std::max(1.0, 3 * std::max(frame.width() / node.imageWidth, frame.height() / node.imageHeight));
    if (!std::isfinite(spread)) return std::nullopt;
    return Rect{frame.minX() - spread, frame.minY() - spread, frame.width() + 2 * spread, frame.height() + 2 * spread};
}

// Where a subtree's drawing reaches, in its parent's space before its own
// shift: frames (strokes lie inside them), shadows, glyph ink and the spread
// of a filtered image, scaled as drawn; none when that cannot be told.
// `asGroup`: what its group holds, in its own space, without its own shadow
// (drawn before the group) and scale.
std::optional<Rect> paintReach(const PlacedNode& placed, std::size_t index, const DrawPass& pass,
                               bool asGroup = false) {
    const ViewNode& node = *placed.node;
    const TextSystem& text = pass.text;
    if (node.contentTransform) return std::nullopt;
    const Rect& frame = placed.frame;
    // A stack that paints nothing of its own (a panel's content column
    // filling it) reaches only as far as what it holds.
    const bool paintsOwn = !node.backgrounds.empty() || !node.overlays.empty() || node.visualEffect ||
                           node.kind == ViewNode::Kind::text || node.kind == ViewNode::Kind::symbol ||
                           node.kind == ViewNode::Kind::image;
    Rect reach = paintsOwn || node.clipShape ? frame : Rect::null();
    // A drawing of paths reaches as far as they do (a centring cue that draws nothing, nowhere).
    if (node.paths) reach = reach.united(node.paths(frame.size).bounds(frame.minX(), frame.minY()));
    if (node.kind == ViewNode::Kind::text && node.text) {
        const auto [metrics, ink] = text.extents(*node.text);
        reach = reach.united(ink.offsetBy(frame.origin.x, frame.origin.y + (frame.size.height - metrics.height) / 2));
    }
    if (node.kind == ViewNode::Kind::symbol) {
        const ViewText glyph = ViewSymbols::text(node);
        const auto [metrics, ink] = text.extents(glyph);
        const double x = frame.origin.x + (frame.size.width - metrics.width) / 2;
        const double y = frame.origin.y + (frame.size.height - metrics.height) / 2;
        reach = reach.united(ink.offsetBy(x, y));
        // The stand-in square of a symbol without a glyph.
        const double side = std::max(metrics.width, metrics.height);
        reach = reach.united({frame.origin.x + (frame.size.width - side) / 2,
                              frame.origin.y + (frame.size.height - side) / 2, side, side});
    }
    if (node.kind == ViewNode::Kind::image && node.imageWidth > 0 && node.imageHeight > 0) {
        const auto drawn = imageReach(node, frame);
        if (!drawn) return std::nullopt;
        reach = reach.united(*drawn);
    }
    // A node that clips its own drawing keeps its children within its frame.
    if (!node.clipShape)
        for (std::size_t i = 0, child = index + 1; i < placed.children.size(); ++i, child = pass.bounds[child].end) {
            const auto inner = paintReach(placed.children[i], child, pass);
            const double shift = pass.bounds[child].shift;
            if (!inner || !std::isfinite(shift)) return std::nullopt;
            reach = reach.united(inner->offsetBy(shift, 0));
        }
    if (node.shadow && !asGroup) {
        const double grow = node.shadow->radius * 2 + std::max(std::abs(node.shadow->x), std::abs(node.shadow->y));
        reach = reach.united({frame.origin.x - grow, frame.origin.y - grow, frame.size.width + 2 * grow,
                              frame.size.height + 2 * grow});
    }
    const double scale = asGroup ? 1 : pass.bounds[index].scale;
    if (!std::isfinite(scale) || scale <= 0) return std::nullopt;
    if (scale != 1) reach = scaledAbout(reach, scale, frame.midX(), frame.midY());
    if (reach.isNull()) return reach;
    if (!std::isfinite(reach.origin.x) || !std::isfinite(reach.origin.y) || !std::isfinite(reach.size.width) ||
        !std::isfinite(reach.size.height))
        return std::nullopt;
    return reach;
}

// Whether every pixel of `r` lies wholly inside `clip` over `frame`: the
// outline is convex, so it holds the rectangle when it holds its corners.
bool clipHolds(const ViewShape& clip, const Rect& frame, const Rect& r) {
    const std::array<Point, 4> corners{Point{r.minX(), r.minY()}, Point{r.maxX(), r.minY()}, Point{r.maxX(), r.maxY()},
                                       Point{r.minX(), r.maxY()}};
    if (clip.kind == ShapeKind::circle) {
        const double radius = std::max(0.0, std::min(frame.size.width, frame.size.height) / 2);
        return std::all_of(corners.begin(), corners.end(), [&](Point p) {
            return std::hypot(p.x - frame.midX(), p.y - frame.midY()) <= radius;
        });
    }
    std::array<double, 4> radii;
    if (clip.kind == ShapeKind::capsule) radii.fill(std::min(frame.size.width, frame.size.height) / 2);
    else if (clip.cornerRadii) radii = *clip.cornerRadii;
    else radii.fill(clip.cornerRadius);
    return std::all_of(corners.begin(), corners.end(), [&](Point p) { return roundedRectContains(frame, radii, p); });
}

// Antialiased edges and the arcs' flattening reach past a frame by less
// than a pixel; four keep clear of both. None: no margin can be told.
std::optional<double> clipMargin(cairo_t* cr) {
    double dx = 4, dy = 0, ex = 0, ey = 4;
    cairo_device_to_user_distance(cr, &dx, &dy);
    cairo_device_to_user_distance(cr, &ex, &ey);
    const double margin = std::max(std::hypot(dx, dy), std::hypot(ex, ey));
    if (!std::isfinite(margin)) return std::nullopt;
    return margin;
}

// Whether all a subtree draws (in the clip's space, its shift applied)
// lies well inside `clip`. `quick`: its measured bounds are tried first,
// which hold its frames with a margin, so that most subtrees are told
// without walking them; `walk`: else what it paints is found.
bool insideClip(cairo_t* cr, const PendingClip& clip, const PlacedNode& placed, std::size_t index,
                const DrawPass& pass, bool quick, bool walk = true) {
    const ViewShape& shape = *clip.node.clipShape;
    if (shape.kind == ShapeKind::roundedRect && !shape.cornerRadii && !std::isfinite(shape.cornerRadius)) return false;
    const auto margin = clipMargin(cr);
    if (!margin) return false;
    const auto holds = [&](const Rect& r) {
        return clipHolds(shape, clip.frame,
                         Rect{r.origin.x - *margin, r.origin.y - *margin, r.size.width + 2 * *margin,
                              r.size.height + 2 * *margin});
    };
    const NodeBounds& bounds = pass.bounds[index];
    if (quick && !bounds.reach.isNull() && std::isfinite(bounds.reach.minX()) && std::isfinite(bounds.reach.minY()) &&
        std::isfinite(bounds.reach.width()) && std::isfinite(bounds.reach.height()) && holds(bounds.reach))
        return true;
    if (!walk) return false;
    const auto reach = paintReach(placed, index, pass);
    if (!reach || !std::isfinite(bounds.shift)) return false;
    return reach->isNull() || holds(reach->offsetBy(bounds.shift, 0));
}

// Whether a node's curved clip can be left out of its children: everything
// they draw lies well inside it. Cairo intersects every shape and glyph run
// drawn under such a clip with the clip's outline, the dearest part of a
// card of tiles. The node's own shapes stay under the clip: one that follows
// the outline does not always come out the same without it.
bool childrenInsideClip(cairo_t* cr, const PlacedNode& placed, std::size_t index, const DrawPass& pass) {
    const ViewNode& node = *placed.node;
    if (node.clipAliased || node.mask || node.paths || node.contentTransform || node.text ||
        node.kind == ViewNode::Kind::symbol || node.kind == ViewNode::Kind::image || placed.children.empty())
        return false;
    const PendingClip clip{node, placed.frame};
    for (std::size_t i = 0, child = index + 1; i < placed.children.size(); ++i, child = pass.bounds[child].end)
        if (!insideClip(cr, clip, placed.children[i], child, pass, false)) return false;
    return true;
}

Rect deviceRect(cairo_t* cr, const Rect& r) {
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

DeviceClip deviceClip(cairo_t* cr, const ViewShape& shape, const Rect& frame) {
    const Rect device = deviceRect(cr, frame);
    double radius = 0;
    switch (shape.kind) {
        case ShapeKind::capsule:
        case ShapeKind::circle: radius = std::min(frame.width(), frame.height()) / 2; break;
        case ShapeKind::roundedRect:
            radius = shape.cornerRadius;
            if (shape.cornerRadii)
                for (const double r : *shape.cornerRadii) radius = std::max(radius, r);
            break;
    }
    double sx = 1, sy = 0;
    cairo_user_to_device_distance(cr, &sx, &sy);
    return {device, std::max(0.0, radius) * std::hypot(sx, sy), shape.kind == ShapeKind::circle};
}

/// Whether every pixel of `box` (device) lies wholly inside each clip, away
/// from its edges and round corners: the clips then take nothing from it.
bool insideClips(const Rect& box, const std::vector<DeviceClip>& clips, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const DeviceClip& clip = clips[i];
        const Rect inner{clip.frame.minX() + 1, clip.frame.minY() + 1, clip.frame.width() - 2, clip.frame.height() - 2};
        if (!(inner.width() > 0 && inner.height() > 0) || !inner.contains(box)) return false;
        const double corner = clip.radius + 1;
        const Rect corners[] = {{clip.frame.minX(), clip.frame.minY(), corner, corner},
                                {clip.frame.maxX() - corner, clip.frame.minY(), corner, corner},
                                {clip.frame.minX(), clip.frame.maxY() - corner, corner, corner},
                                {clip.frame.maxX() - corner, clip.frame.maxY() - corner, corner, corner}};
        for (const Rect& c : corners)
            if (box.maxX() > c.minX() && box.minX() < c.maxX() && box.maxY() > c.minY() && box.minY() < c.maxY())
                return false;
    }
    return true;
}

void applyClip(cairo_t* cr, const ViewNode& node, const Rect& frame) {
    const cairo_antialias_t antialias = cairo_get_antialias(cr);
    if (node.clipAliased) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    shapePath(cr, *node.clipShape, frame);
    cairo_clip(cr);
    cairo_set_antialias(cr, antialias);
}

/// A subtree's record as its picture is keyed: frames from its own origin,
/// without what only places or fades the group (its shift, opacity, reach).
std::vector<ViewPaint> pictureRecord(const PlacedNode& placed, const ViewPresented& shown) {
    std::vector<ViewPaint> record = paintRecord(placed, shown);
    const Point origin = placed.frame.origin;
    for (ViewPaint& paint : record) {
        paint.frame = paint.frame.offsetBy(-origin.x, -origin.y);
        paint.ink = Rect{};
        paint.reach = Rect{};
    }
    if (!record.empty()) {
        record.front().shift = 0;
        record.front().shiftX = 0;
        record.front().offsetX = 0;
        record.front().offsetY = 0;
        record.front().opacity = 1;
    }
    return record;
}

void collectImages(const PlacedNode& placed, std::vector<std::shared_ptr<const std::vector<std::uint32_t>>>& out) {
    if (placed.node && placed.node->image) out.push_back(placed.node->image);
    for (const auto& child : placed.children) collectImages(child, out);
}

bool wholeNumber(double value) { return std::isfinite(value) && value == std::round(value); }

// Whether what a subtree drew with its origin at `last` (device pixels) is
// what it draws now with its origin at (ox, oy), under a matrix of the same
// scale: at the very same place, or moved by whole pixels from whole pixels
// under a whole scale and no fraction of a pixel in the matrix. Elsewhere the
// same fraction of a pixel is the same only up to the rounding of the sums
// that make each coordinate inside, and a glyph or an edge that lies on a
// pixel's boundary rounds either way (a lifted tile dragged to another lane).
bool samePixelPhase(const cairo_matrix_t& m, double ox, double oy, Point last) {
    if (ox == last.x && oy == last.y) return true;
    return wholeNumber(m.xx) && wholeNumber(m.yy) && wholeNumber(m.x0) && wholeNumber(m.y0) && wholeNumber(ox) &&
           wholeNumber(oy) && wholeNumber(last.x) && wholeNumber(last.y);
}

std::optional<ViewSurface::PixelRect> keptBox(cairo_t* cr, double x0, double y0, double x1, double y1,
                                              const DrawPass& pass);

// Where a kept picture composited at (dx, dy) device pixels from where it was
// drawn lands on the target, when nothing but the picture and the pixels
// under it shapes the result there (see keptBox). None otherwise.
std::optional<ViewSurface::PixelRect> compositeBox(cairo_t* cr, cairo_surface_t* picture, double dx, double dy,
                                                   const DrawPass& pass) {
    if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
    double gx = 0, gy = 0;
    cairo_surface_get_device_offset(picture, &gx, &gy);
    if (!wholeNumber(dx - gx) || !wholeNumber(dy - gy)) return std::nullopt;
    const double x0 = dx - gx, y0 = dy - gy;
    return keptBox(cr, x0, y0, x0 + cairo_image_surface_get_width(picture), y0 + cairo_image_surface_get_height(picture),
                   pass);
}

// Whole device pixels [x0, x1) × [y0, y1) of an image surface drawn onto
// directly (no group, offset or device scale), wholly inside what the redraw
// keeps and inside a clip of boxes: nothing outside them shapes what is drawn
// there. None otherwise.
std::optional<ViewSurface::PixelRect> keptBox(cairo_t* cr, double x0, double y0, double x1, double y1,
                                              const DrawPass& pass) {
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return std::nullopt;
    double sx = 0, sy = 0, tx = 0, ty = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &tx, &ty);
    if (sx != 1 || sy != 1 || tx != 0 || ty != 0 || !wholeNumber(x0) || !wholeNumber(y0) || !wholeNumber(x1) ||
        !wholeNumber(y1))
        return std::nullopt;
    if (x0 < 0 || y0 < 0 || x1 > cairo_image_surface_get_width(target) || y1 > cairo_image_surface_get_height(target) ||
        !(x1 > x0 && y1 > y0))
        return std::nullopt;
    const Rect box{x0, y0, x1 - x0, y1 - y0};
    if (std::none_of(pass.kept.begin(), pass.kept.end(), [&](const Rect& k) { return k.contains(box); }))
        return std::nullopt;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool clipped = clip->status != CAIRO_STATUS_SUCCESS;
    if (!clipped)
        clipped = std::none_of(clip->rectangles, clip->rectangles + clip->num_rectangles, [&](const cairo_rectangle_t& r) {
            return Rect{r.x, r.y, r.width, r.height}.contains(box);
        });
    cairo_rectangle_list_destroy(clip);
    if (clipped) return std::nullopt;
    return ViewSurface::PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                  static_cast<int>(y1)};
}

/// The first of the target's pixels in row `y` of `box`; null without pixels to read.
const std::uint32_t* targetRow(cairo_t* cr, const ViewSurface::PixelRect& box, int y) {
    cairo_surface_t* target = cairo_get_target(cr);
    const unsigned char* data = cairo_image_surface_get_data(target);
    if (!data) return nullptr;
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                             cairo_image_surface_get_stride(target)) +
           box.x0;
}

/// The target's pixels in `box`, row by row.
bool readPixels(cairo_t* cr, const ViewSurface::PixelRect& box, std::vector<std::uint32_t>& out) {
    cairo_surface_flush(cairo_get_target(cr));
    const auto width = static_cast<std::size_t>(box.x1 - box.x0);
    out.clear();
    out.reserve(width * static_cast<std::size_t>(box.y1 - box.y0));
    for (int y = box.y0; y < box.y1; ++y) {
        const std::uint32_t* row = targetRow(cr, box, y);
        if (!row) return false;
        out.insert(out.end(), row, row + width);
    }
    return true;
}

/// Whether the target's pixels in `box` are `pixels` (row by row).
bool holdsPixels(cairo_t* cr, const ViewSurface::PixelRect& box, const std::vector<std::uint32_t>& pixels) {
    const auto width = static_cast<std::size_t>(box.x1 - box.x0);
    if (pixels.size() != width * static_cast<std::size_t>(box.y1 - box.y0)) return false;
    cairo_surface_flush(cairo_get_target(cr));
    for (int y = box.y0; y < box.y1; ++y) {
        const std::uint32_t* row = targetRow(cr, box, y);
        if (!row || std::memcmp(row, pixels.data() + static_cast<std::size_t>(y - box.y0) * width, width * 4) != 0)
            return false;
    }
    return true;
}

/// Puts `pixels` (row by row) into the target's `box`.
void writePixels(cairo_t* cr, const ViewSurface::PixelRect& box, const std::vector<std::uint32_t>& pixels) {
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const auto width = static_cast<std::size_t>(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(box.x0) * 4,
                    pixels.data() + static_cast<std::size_t>(y - box.y0) * width, width * 4);
    cairo_surface_mark_dirty_rectangle(target, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

/// A node of shapes alone covering at least this many device pixels keeps
/// what it draws (a lane's wide card); a smaller one draws for less.
constexpr double straightMinPixels = 16384;

/// The box a childless node of shapes alone, drawn straight at full opacity
/// in a redraw of a part, paints within, when it is worth keeping and nothing
/// else shapes those pixels. A redraw of every pixel fills it: there,
/// comparing and copying a wide card's kept pixels moves more bytes than
/// its fill, and takes longer.
std::optional<ViewSurface::PixelRect> straightBox(cairo_t* cr, const PlacedNode& placed, const NodeBounds& bounds,
                                                  const DrawPass& pass) {
    const ViewNode& node = *placed.node;
    if (!pass.partial || pass.whole || !pass.groups || pass.capturing || pass.backdropOnly || node.id.empty() ||
        !placed.children.empty() || node.shadow || node.visualEffect || node.paths || node.clipShape || node.mask ||
        node.contentTransform || node.kind == ViewNode::Kind::text || node.kind == ViewNode::Kind::symbol ||
        node.kind == ViewNode::Kind::image || bounds.scale != 1)
        return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return std::nullopt;
    const Rect ink = deviceRect(cr, ownInk(placed));
    if (!std::isfinite(ink.minX()) || !std::isfinite(ink.minY()) || !std::isfinite(ink.width()) ||
        !std::isfinite(ink.height()))
        return std::nullopt;
    const double x0 = std::floor(ink.minX()), y0 = std::floor(ink.minY());
    const double x1 = std::ceil(ink.maxX()), y1 = std::ceil(ink.maxY());
    if ((x1 - x0) * (y1 - y0) < straightMinPixels) return std::nullopt;
    return keptBox(cr, x0, y0, x1, y1, pass);
}

// Draws a node of shapes alone straight into `box`: over the same pixels as
// when it was last drawn, at the same pixel phase, it makes the same, copied
// in (a lane's card that a height drag moves); else drawn, and what it made kept.
void drawStraight(cairo_t* cr, const PlacedNode& placed, const ViewSurface::PixelRect& box, DrawPass& pass,
                  const std::vector<ViewShape>& backgrounds, const std::vector<ViewShape>& overlays,
                  const std::function<void()>& draw) {
    const ViewNode& node = *placed.node;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double ox = placed.frame.minX(), oy = placed.frame.minY();
    cairo_user_to_device(cr, &ox, &oy);
    const ViewGroupCache::Straight* last = pass.groups->findStraight(node.id);
    // The same shapes at the same size and pixel phase: only where it lands may differ.
    const bool same = last && !last->subtree && last->size == placed.frame.size && last->scaleX == m.xx &&
                      last->scaleY == m.yy && samePixelPhase(m, ox, oy, last->origin) &&
                      last->boxOffset == Point{box.x0 - ox, box.y0 - oy} && last->width == box.x1 - box.x0 &&
                      last->height == box.y1 - box.y0 && last->backgrounds == backgrounds &&
                      last->overlays == overlays;
    if (same && holdsPixels(cr, box, last->under)) {
        writePixels(cr, box, last->over);
        return;
    }
    ViewGroupCache::Straight made;
    made.size = placed.frame.size;
    made.backgrounds = backgrounds;
    made.overlays = overlays;
    made.scaleX = m.xx;
    made.scaleY = m.yy;
    made.origin = Point{ox, oy};
    made.boxOffset = Point{box.x0 - ox, box.y0 - oy};
    made.width = box.x1 - box.x0;
    made.height = box.y1 - box.y0;
    // A node drawn otherwise than last time (a lane a height drag resizes at
    // every change) keeps only what it was drawn from: its pixels are read
    // and kept once it draws the same twice running, when a later redraw
    // may copy them in.
    if (last && !same) {
        draw();
        pass.groups->storeStraight(node.id, std::move(made));
        return;
    }
    if (!readPixels(cr, box, made.under)) {
        draw();
        return;
    }
    draw();
    if (!readPixels(cr, box, made.over)) return;
    pass.groups->storeStraight(node.id, std::move(made));
}

/// A subtree drawn straight keeps what it made of the pixels under it when
/// its box holds at most this many device pixels (a tile, a chip): there,
/// comparing and copying them costs less than drawing its shapes, texts and
/// images again; a wider one's bytes cost more.
constexpr double subtreeMaxPixels = 40000;

/// The box a subtree drawn straight at full opacity in a redraw of every
/// pixel (a node with children, text, a symbol, an image or paths) paints
/// within, when it is small enough to keep and nothing else shapes those
/// pixels: all it draws, a device pixel around it. A redraw of a part draws
/// what changed, which such a subtree seldom holds unchanged: the pixels it
/// would read to keep cost more than it saves there.
std::optional<ViewSurface::PixelRect> subtreeBox(cairo_t* cr, const PlacedNode& placed, std::size_t index,
                                                 const NodeBounds& bounds, const DrawPass& pass) {
    const ViewNode& node = *placed.node;
    if (!pass.whole || !pass.groups || pass.capturing || pass.backdropOnly || node.id.empty() ||
        node.contentTransform)
        return std::nullopt;
    if (placed.children.empty() && !node.paths && node.kind != ViewNode::Kind::text &&
        node.kind != ViewNode::Kind::symbol && node.kind != ViewNode::Kind::image)
        return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return std::nullopt;
    // The measured bounds (frames and a margin) tell most wide subtrees
    // without walking them.
    const Rect rough = deviceRect(cr, bounds.group);
    if (!(rough.width() * rough.height() <= 2 * subtreeMaxPixels)) return std::nullopt;
    const auto painted = paintReach(placed, index, pass, true);
    if (!painted || painted->isNull()) return std::nullopt;
    const Rect ink = deviceRect(cr, *painted);
    if (!std::isfinite(ink.minX()) || !std::isfinite(ink.minY()) || !std::isfinite(ink.width()) ||
        !std::isfinite(ink.height()))
        return std::nullopt;
    const double x0 = std::floor(ink.minX()) - 1, y0 = std::floor(ink.minY()) - 1;
    const double x1 = std::ceil(ink.maxX()) + 1, y1 = std::ceil(ink.maxY()) + 1;
    if ((x1 - x0) * (y1 - y0) > subtreeMaxPixels) return std::nullopt;
    return keptBox(cr, x0, y0, x1, y1, pass);
}

// Draws a subtree straight into `box`: what it draws is told as a picture's
// is (its record, or the still kept subtree it lies in and its place there),
// and drawn the same over the same pixels at the same pixel phase, it makes
// the same, copied in (an unchanged chip or tile); else
// drawn, as it is (the pictures inside it drawn afresh, as in a group kept),
// and what it made kept.
void drawSubtree(cairo_t* cr, const PlacedNode& placed, const ViewSurface::PixelRect& box, DrawPass& pass,
                 const ViewColor& foreground, const std::function<void()>& draw) {
    const ViewNode& node = *placed.node;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double ox = placed.frame.minX(), oy = placed.frame.minY();
    cairo_user_to_device(cr, &ox, &oy);
    const PlacedNode* still = pass.still;
    const Rect within = still ? placed.frame.offsetBy(-still->frame.minX(), -still->frame.minY()) : Rect{};
    std::vector<ViewPaint> record;
    if (!still) record = pictureRecord(placed, pass.shown);
    const ViewGroupCache::Straight* last = pass.groups->findStraight(node.id);
    const bool told = last && last->subtree &&
                      (still ? last->still == still->kept && last->node == &node && last->within == within &&
                                   last->stillSize == still->frame.size
                             : !last->still && last->record == record);
    const bool same = told && last->inherited == foreground && last->scaleX == m.xx && last->scaleY == m.yy &&
                      samePixelPhase(m, ox, oy, last->origin) &&
                      last->boxOffset == Point{box.x0 - ox, box.y0 - oy} && last->width == box.x1 - box.x0 &&
                      last->height == box.y1 - box.y0;
    if (same && holdsPixels(cr, box, last->under)) {
        writePixels(cr, box, last->over);
        return;
    }
    const auto drawAsItIs = [&] {
        const bool culledBefore = std::exchange(pass.culled, false);
        const bool capturingBefore = std::exchange(pass.capturing, true);
        draw();
        pass.capturing = capturingBefore;
        const bool culled = pass.culled;
        pass.culled = culled || culledBefore;
        return !culled;
    };
    ViewGroupCache::Straight made;
    made.subtree = true;
    made.record = std::move(record);
    if (still) {
        made.still = still->kept;
        made.node = &node;
        made.within = within;
        made.stillSize = still->frame.size;
    }
    made.inherited = foreground;
    made.scaleX = m.xx;
    made.scaleY = m.yy;
    made.origin = Point{ox, oy};
    made.boxOffset = Point{box.x0 - ox, box.y0 - oy};
    made.width = box.x1 - box.x0;
    made.height = box.y1 - box.y0;
    collectImages(placed, made.images);
    // As a node of shapes: drawn otherwise than the time before, only what
    // it was drawn from is kept until it draws the same twice running.
    if (last && !same) {
        if (drawAsItIs()) pass.groups->storeStraight(node.id, std::move(made));
        return;
    }
    if (!readPixels(cr, box, made.under)) {
        drawAsItIs();
        return;
    }
    if (!drawAsItIs() || !readPixels(cr, box, made.over)) return;
    pass.groups->storeStraight(node.id, std::move(made));
}

void drawNode(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, const ViewColor& inherited);

void drawContent(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, const ViewColor& foreground,
                 const std::vector<ViewShape>& backgrounds, const std::vector<ViewShape>& overlays,
                 bool ownShapesClipped = false, bool clipsChildren = false);

// A translucent node: its subtree drawn into a group, composited at its
// opacity. Where nothing outside the subtree shapes the group (no clip of an
// ancestor reaches into it, the surface holds all of it) and nothing was
// skipped, the group's pixels are kept; a later redraw of a part composites
// them again while the subtree paints the same at the same pixel phase.
void drawGroup(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, const ViewColor& foreground,
               const std::vector<ViewShape>& backgrounds, const std::vector<ViewShape>& overlays, double opacity,
               std::size_t outerClips) {
    const ViewNode& node = *placed.node;
    const double alpha = std::clamp(opacity, 0.0, 1.0);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const Rect groupBox = deviceRect(cr, pass.bounds[index].group);
    const bool keyed = pass.groups && !pass.capturing && !node.id.empty() && m.xy == 0 && m.yx == 0 &&
                       std::isfinite(groupBox.minX()) && std::isfinite(groupBox.minY()) &&
                       std::isfinite(groupBox.width()) && std::isfinite(groupBox.height()) &&
                       insideClips(groupBox, pass.clips, outerClips);
    double ox = placed.frame.minX(), oy = placed.frame.minY();
    cairo_user_to_device(cr, &ox, &oy);
    std::vector<ViewPaint> record;
    // Inside a still kept subtree, the subtree, the node and its place in it
    // tell what it draws: no record is made to key it.
    const PlacedNode* still = pass.still;
    const Rect within = still ? placed.frame.offsetBy(-still->frame.minX(), -still->frame.minY()) : Rect{};
    if (keyed) {
        if (!still) record = pictureRecord(placed, pass.shown);
        const ViewGroupCache::Picture* kept = pass.partial ? pass.groups->find(node.id) : nullptr;
        const bool same = kept && (still ? kept->still == still->kept && kept->node == &node &&
                                               kept->within == within && kept->stillSize == still->frame.size
                                         : !kept->still && kept->record == record);
        if (same && kept->scaleX == m.xx && kept->scaleY == m.yy && samePixelPhase(m, ox, oy, kept->origin) &&
            kept->inherited == foreground) {
            const double dx = ox - kept->origin.x, dy = oy - kept->origin.y;
            const auto box = compositeBox(cr, kept->surface.get(), dx, dy, pass);
            std::vector<std::uint32_t> under;
            if (box) {
                const ViewGroupCache::Picture::Composite* last = kept->composite ? &*kept->composite : nullptr;
                if (last && last->alpha == alpha && last->width == box->x1 - box->x0 &&
                    last->height == box->y1 - box->y0 && holdsPixels(cr, *box, last->under)) {
                    writePixels(cr, *box, last->over);
                    return;
                }
                if (!readPixels(cr, *box, under)) under.clear();
            }
            cairo_save(cr);
            cairo_identity_matrix(cr);
            // Only the kept pixels of a redraw are copied out: a picture that
            // reaches into them by a margin is composited there alone.
            for (const Rect& r : pass.kept) cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
            cairo_clip(cr);
            cairo_set_source_surface(cr, kept->surface.get(), dx, dy);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
            ViewGroupCache::Picture::Composite made;
            if (box && !under.empty() && readPixels(cr, *box, made.over)) {
                made.alpha = alpha;
                made.width = box->x1 - box->x0;
                made.height = box->y1 - box->y0;
                made.under = std::move(under);
                pass.groups->storeComposite(node.id, std::move(made));
            }
            return;
        }
    }
    const bool culledBefore = std::exchange(pass.culled, false);
    const bool capturingBefore = std::exchange(pass.capturing, pass.capturing || keyed);
    cairo_push_group(cr);
    drawContent(cr, placed, index, pass, foreground, backgrounds, overlays);
    cairo_pattern_t* group = cairo_pop_group(cr);
    pass.capturing = capturingBefore;
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, alpha);
    cairo_surface_t* pixels = nullptr;
    if (keyed && !pass.culled && cairo_pattern_get_surface(group, &pixels) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(pixels) == CAIRO_SURFACE_TYPE_IMAGE) {
        // Kept only when the group's surface holds all the subtree paints, uncut by the target's edge.
        double gx = 0, gy = 0;
        cairo_surface_get_device_offset(pixels, &gx, &gy);
        const Rect held{-gx, -gy, static_cast<double>(cairo_image_surface_get_width(pixels)),
                        static_cast<double>(cairo_image_surface_get_height(pixels))};
        const Rect needed{std::floor(groupBox.minX()), std::floor(groupBox.minY()),
                          std::ceil(groupBox.maxX()) - std::floor(groupBox.minX()),
                          std::ceil(groupBox.maxY()) - std::floor(groupBox.minY())};
        if (held.contains(needed)) {
            ViewGroupCache::Picture picture;
            picture.record = std::move(record);
            if (still) {
                picture.still = still->kept;
                picture.node = &node;
                picture.within = within;
                picture.stillSize = still->frame.size;
            }
            picture.inherited = foreground;
            picture.scaleX = m.xx;
            picture.scaleY = m.yy;
            picture.origin = Point{ox, oy};
            picture.surface.reset(cairo_surface_reference(pixels));
            collectImages(placed, picture.images);
            pass.groups->store(node.id, std::move(picture));
        }
    }
    cairo_pattern_destroy(group);
    pass.culled = pass.culled || culledBefore;
}

/// A node that draws nothing itself, under its children or over them, and
/// draws them as they are (no clip, mask, transform, scale or shift).
bool passesThrough(const PlacedNode& placed, const NodeBounds& bounds, const std::vector<ViewShape>& backgrounds,
                   const std::vector<ViewShape>& overlays) {
    const ViewNode& node = *placed.node;
    return backgrounds.empty() && overlays.empty() && !node.shadow && !node.visualEffect && !node.paths &&
           !node.clipShape && !node.mask && !node.contentTransform && node.kind != ViewNode::Kind::text &&
           node.kind != ViewNode::Kind::symbol && node.kind != ViewNode::Kind::image && bounds.scale == 1 &&
           bounds.shift == 0;
}

/// A childless node of shapes alone drawn in its parent's space (no scale
/// or shift): a clip pushed down to it can be met by its shapes alone.
bool shapesAlone(const PlacedNode& placed, const NodeBounds& bounds) {
    const ViewNode& node = *placed.node;
    return placed.children.empty() && !node.shadow && !node.visualEffect && !node.paths && !node.clipShape &&
           !node.mask && !node.contentTransform && node.kind != ViewNode::Kind::text &&
           node.kind != ViewNode::Kind::symbol && node.kind != ViewNode::Kind::image && bounds.scale == 1 &&
           bounds.shift == 0;
}

/// A node's shapes and opacity as they show now (read from what it holds,
/// so that a copy reads its own).
struct ShownStyle {
    const ViewNode& node;
    std::optional<ViewStyle> eased;
    const std::vector<ViewShape>& backgrounds() const { return eased ? eased->backgrounds : node.backgrounds; }
    const std::vector<ViewShape>& overlays() const { return eased ? eased->overlays : node.overlays; }
    double opacity() const { return eased ? eased->opacity : node.opacity; }
};

ShownStyle shownStyle(const ViewNode& node, const DrawPass& pass) {
    return ShownStyle{node, pass.shown.styleOf ? pass.shown.styleOf(node) : std::nullopt};
}

bool shapePaints(const ViewShape& shape) {
    if (!(shape.opacity > 0)) return false;
    return shape.material || (shape.fill && shape.fill->alpha > 0) ||
           (shape.stroke && shape.stroke->alpha > 0 && shape.strokeWidth > 0);
}

/// No shapes, effect, drawing, text or image of its own, nor a clip, mask
/// or content transform over its children.
bool drawsOnlyChildren(const ViewNode& node, const std::vector<ViewShape>& backgrounds,
                       const std::vector<ViewShape>& overlays) {
    return std::none_of(backgrounds.begin(), backgrounds.end(), shapePaints) &&
           std::none_of(overlays.begin(), overlays.end(), shapePaints) && !node.visualEffect && !node.paths &&
           !node.clipShape && !node.mask && !node.contentTransform && node.kind != ViewNode::Kind::text &&
           node.kind != ViewNode::Kind::symbol && node.kind != ViewNode::Kind::image;
}

/// Whether a subtree leaves every pixel as it is (a hit zone's clear fill, a reporter).
bool paintsNothing(const PlacedNode& placed, std::size_t index, const DrawPass& pass) {
    const ViewNode& node = *placed.node;
    const ShownStyle shown = shownStyle(node, pass);
    if (shown.opacity() <= 0) return true;
    if (!drawsOnlyChildren(node, shown.backgrounds(), shown.overlays()) || (node.shadow && node.shadow->colour.alpha > 0))
        return false;
    for (std::size_t i = 0, child = index + 1; i < placed.children.size(); ++i, child = pass.bounds[child].end)
        if (!paintsNothing(placed.children[i], child, pass)) return false;
    return true;
}

/// The one child a translucent node's opacity can be handed to instead of
/// drawing a group of its own: all it holds but one subtree paints nothing,
/// and that subtree is drawn through a group anyway (a translucent node,
/// or one that hands its opacity on again). A dimmed tile whose face is
/// faded too then composites its face once, not into the tile's group and
/// that again.
std::optional<std::size_t> opacityHeir(const PlacedNode& placed, std::size_t index, const DrawPass& pass,
                                       const std::vector<ViewShape>& backgrounds,
                                       const std::vector<ViewShape>& overlays) {
    if (!drawsOnlyChildren(*placed.node, backgrounds, overlays)) return std::nullopt;
    std::optional<std::size_t> heir;
    for (std::size_t i = 0, child = index + 1; i < placed.children.size(); ++i, child = pass.bounds[child].end) {
        const PlacedNode& each = placed.children[i];
        const ShownStyle shown = shownStyle(*each.node, pass);
        if (shown.opacity() <= 0) continue;
        const bool carries =
            shown.opacity() < 1 || opacityHeir(each, child, pass, shown.backgrounds(), shown.overlays());
        if (carries && !heir) {
            heir = i;
            continue;
        }
        if (!paintsNothing(each, child, pass)) return std::nullopt;
    }
    return heir;
}

/// What is known of whether a node's children keep inside its clip.
enum class ClipCheck { unknown, inside, outside };

// In a redraw, the first node drawn onto the clear pixels (a
// panel's backdrop) paints its shadow, effect and backgrounds over nothing:
// those pixels are kept from the first such redraw and copied in, as they
// are, instead of filling its panel-wide shapes again. False: nothing
// copied, the node draws as ever.
bool copyBackdrop(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, const ViewColor& inherited,
                  const std::vector<ViewShape>& backgrounds, ClipCheck& childrenInside) {
    const ViewNode& node = *placed.node;
    const NodeBounds& bounds = pass.bounds[index];
    if (!pass.partial || !pass.groups || pass.capturing || pass.backdropOnly || node.id.empty() || node.mask ||
        !pass.clips.empty() || (backgrounds.empty() && !node.visualEffect && !node.shadow))
        return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double sx = 0, sy = 0, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (sx != 1 || sy != 1 || ox != 0 || oy != 0 || m.xy != 0 || m.yx != 0) return false;
    ViewGroupCache::Backdrop key;
    key.id = node.id;
    key.frame = placed.frame;
    key.backgrounds = backgrounds;
    key.clipShape = node.clipShape;
    key.clipAliased = node.clipAliased;
    if (node.clipShape) childrenInside = childrenInsideClip(cr, placed, index, pass) ? ClipCheck::inside : ClipCheck::outside;
    key.ownShapesClipped = childrenInside == ClipCheck::inside;
    key.shadow = node.shadow;
    if (node.visualEffect) key.effect = node.visualEffect->material;
    key.scale = bounds.scale;
    key.shift = bounds.shift;
    key.xx = m.xx;
    key.yy = m.yy;
    key.x0 = m.x0;
    key.y0 = m.y0;
    key.width = cairo_image_surface_get_width(target);
    key.height = cairo_image_surface_get_height(target);
    cairo_surface_t* pixels = pass.groups->backdrop(key);
    if (!pixels) {
        // Drawn as a whole draw draws the node, onto clear pixels of the
        // target's size and transform, its children and overlays left out.
        std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> drawn(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.width, key.height));
        if (cairo_surface_status(drawn.get()) != CAIRO_STATUS_SUCCESS) return false;
        cairo_t* bc = cairo_create(drawn.get());
        cairo_set_matrix(bc, &m);
        cairo_set_tolerance(bc, cairo_get_tolerance(cr));
        cairo_set_antialias(bc, cairo_get_antialias(cr));
        const std::vector<Rect> kept = std::exchange(
            pass.kept, {Rect{0, 0, static_cast<double>(key.width), static_cast<double>(key.height)}});
        const bool culled = pass.culled;
        pass.partial = false;
        pass.backdropOnly = true;
        drawNode(bc, placed, index, pass, inherited);
        pass.backdropOnly = false;
        pass.partial = true;
        pass.culled = culled;
        pass.kept = kept;
        cairo_destroy(bc);
        cairo_surface_flush(drawn.get());
        pixels = drawn.get();
        pass.groups->storeBackdrop(std::move(key), pixels);
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, 0, 0);
    for (const Rect& r : pass.kept) cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(cr);
    cairo_restore(cr);
    // Every kept pixel written: the redraw need not have cleared them.
    ViewSurface::keptCovered(cr);
    return true;
}

/// What a solid colour laid over `under` makes of it, as Cairo lays it over every pixel of a box.
std::uint32_t owedOver(std::uint32_t under, const ViewColor& colour, double opacity) {
    std::uint32_t pixel = under;
    cairo_surface_t* one =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixel), CAIRO_FORMAT_ARGB32, 1, 1, 4);
    cairo_t* oc = cairo_create(one);
    setColour(oc, colour, opacity);
    cairo_rectangle(oc, 0, 0, 1, 1);
    cairo_fill(oc);
    cairo_destroy(oc);
    cairo_surface_flush(one);
    cairo_surface_destroy(one);
    return pixel;
}

/// Puts `pixel` in `count` pixels from `row`: the C library's fill of
/// 32-bit units writes whole cache lines without reading them first.
void fillPixels(std::uint32_t* row, int count, std::uint32_t pixel) {
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
    if (count > 0) std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(pixel), static_cast<std::size_t>(count));
}

/// An image target's pixels by device pixel: its device offset (a band of
/// a surface drawn apart from the rest) taken off.
struct TargetPixels {
    unsigned char* data = nullptr;
    int stride = 0;
    int offsetX = 0, offsetY = 0;
    std::uint32_t* at(int x, int y) const {
        return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + offsetY) * stride) + (x + offsetX);
    }
};

TargetPixels targetPixels(cairo_surface_t* target) {
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    return {cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), static_cast<int>(ox),
            static_cast<int>(oy)};
}

/// The device pixels an image target holds: a band's, its rows of the surface.
ViewSurface::PixelRect targetBox(cairo_surface_t* target) {
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    const int x = static_cast<int>(ox), y = static_cast<int>(oy);
    ViewSurface::PixelRect box{-x, -y, cairo_image_surface_get_width(target) - x,
                               cairo_image_surface_get_height(target) - y};
    if (const auto rows = ViewRenderBands::rowsOf(target)) {
        box.y0 = std::max(box.y0, rows->from);
        box.y1 = std::min(box.y1, rows->to);
    }
    return box;
}

/// Puts `pixel` in every pixel of `box` (device pixels).
void writeOwed(const TargetPixels& pixels, const ViewSurface::PixelRect& box, std::uint32_t pixel) {
    if (box.empty()) return;
    for (int y = box.y0; y < box.y1; ++y) fillPixels(pixels.at(box.x0, y), box.x1 - box.x0, pixel);
}

/// Writes the pixels owed, if any: from here on the target holds them.
void settleOwed(cairo_t* cr, DrawPass& pass) {
    if (!pass.owed) return;
    const DrawPass::Owed owed = *std::exchange(pass.owed, std::nullopt);
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    writeOwed(targetPixels(target), owed.box, owed.pixel);
    cairo_surface_mark_dirty(target);
}

/// A fill or material alone, no border.
bool fillsOnly(const ViewShape& shape) {
    return !(shape.stroke && shape.stroke->alpha > 0 && shape.strokeWidth > 0);
}

/// A rounded rectangle's fill or material alone, which a body laid on in one takes.
bool bodyFill(const ViewShape& shape) {
    return shape.kind == ShapeKind::roundedRect && fillsOnly(shape) && (shape.material || shape.fill);
}

/// How a node meets the pixels owed.
enum class OwedUse { absorbed, handedOn, kept, written };

/// With pixels owed: absorbed when all the node draws is plain fills over
/// every one of them (a panel's dimmed backdrop), mixed into the value owed;
/// handed on when it draws nothing of its own and hands them on to what it
/// holds; kept when its fills may be laid on in one with them; else
/// written, and it draws as ever.
OwedUse absorbOwed(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, double carried,
                   const PendingClip* pushed) {
    const ViewNode& node = *placed.node;
    const NodeBounds& bounds = pass.bounds[index];
    const ShownStyle shown = shownStyle(node, pass);
    const auto& backgrounds = shown.backgrounds();
    const auto& overlays = shown.overlays();
    const bool plain = shown.opacity() * carried >= 1 && !pushed && !node.gradientMask;
    if (plain && !placed.children.empty() && passesThrough(placed, bounds, backgrounds, overlays))
        return OwedUse::handedOn;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const ViewSurface::PixelRect& box = pass.owed->box;
    const Rect device = deviceRect(cr, placed.frame);
    // A rectangle covers whole the pixels inside its edges.
    const bool covers = std::ceil(device.minX()) <= box.x0 && std::ceil(device.minY()) <= box.y0 &&
                        std::floor(device.maxX()) >= box.x1 && std::floor(device.maxY()) >= box.y1;
    if (plain && covers && m.xy == 0 && m.yx == 0 && shapesAlone(placed, bounds) &&
        std::none_of(overlays.begin(), overlays.end(), shapePaints) &&
        std::all_of(backgrounds.begin(), backgrounds.end(), [&](const ViewShape& shape) {
            return !shapePaints(shape) || (!curvedOutline(shape) && fillsOnly(shape));
        })) {
        for (const ViewShape& shape : backgrounds) {
            if (!shapePaints(shape)) continue;
            if (shape.material) pass.owed->pixel = owedOver(pass.owed->pixel, materialFill(*shape.material), shape.opacity);
            if (shape.fill) pass.owed->pixel = owedOver(pass.owed->pixel, *shape.fill, shape.opacity);
        }
        return OwedUse::absorbed;
    }
    // A card's own fills under its clip, over the owed pixels: kept owed
    // until drawNode tries laying them on in one (see layBodyOnce).
    if (plain && node.clipShape && !node.clipAliased && !node.visualEffect && !node.mask && !backgrounds.empty() &&
        std::all_of(backgrounds.begin(), backgrounds.end(), bodyFill))
        return OwedUse::kept;
    settleOwed(cr, pass);
    return OwedUse::written;
}

/// A node's shadow, from its coverage where it can be.
void drawShadow(cairo_t* cr, const ViewNode& node, Rect frame) {
    const auto rings = shadowRings(node, frame);
    if (!rings) return;
    if (!ShadowCoverages::shared().draw(cr, *rings, node.shadow->colour)) rings->fill(cr, node.shadow->colour);
}

/// The whole-pixel box inside a rounded rectangle of `frame` (device) that
/// it covers whole, away from its edges and corners.
ViewSurface::PixelRect wholeCoveredBox(const ViewShape& shape, const Rect& device, double kx, double ky) {
    double radius = shape.cornerRadius;
    if (shape.cornerRadii) radius = *std::max_element(shape.cornerRadii->begin(), shape.cornerRadii->end());
    radius = std::max(0.0, radius);
    const double x0 = std::ceil(device.minX() + kx * radius) + 1, y0 = std::ceil(device.minY() + ky * radius) + 1;
    const double x1 = std::floor(device.maxX() - kx * radius) - 1, y1 = std::floor(device.maxY() - ky * radius) - 1;
    constexpr double far = 1 << 30;
    if (!(x0 > -far && y0 > -far && x1 < far && y1 < far && x1 > x0 && y1 > y0)) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

ViewSurface::PixelRect meet(const ViewSurface::PixelRect& a, const ViewSurface::PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

/// A node's shadow and own fills laid over the pixels owed (a panel's card
/// over its dimmed backdrop): every one is a solid colour over one value, so
/// where all of them and the clip cover whole (the card's inside) the pixel
/// is the owed value with each laid on in turn, as Cairo lays a colour over a
/// box, written once with the rest of the owed pixels. Only the rims around
/// that box are drawn as ever, their corners and a sample of their straight
/// runs, each onto a surface over those pixels of the target: its extents
/// bound Cairo's work, where a clip of boxes would change how Cairo
/// rasterises the shapes. False when that cannot be told, nothing drawn and
/// the pixels still owed.
bool layBodyOnce(cairo_t* cr, const PlacedNode& placed, DrawPass& pass, const std::vector<ViewShape>& backgrounds) {
    const ViewNode& node = *placed.node;
    const Rect& frame = placed.frame;
    const auto direct = directTarget(cr);
    if (!pass.owed || !direct || direct->surface != cairo_get_target(cr) || !node.clipShape ||
        node.clipShape->kind != ShapeKind::roundedRect || node.clipAliased ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || backgrounds.empty() ||
        !std::all_of(backgrounds.begin(), backgrounds.end(), bodyFill))
        return false;
    const ViewSurface::PixelRect& owed = pass.owed->box;
    // Only the target's own bounds clip: the rims' surfaces stand in for them.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    const bool bare = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1 &&
                      clips->rectangles[0].x <= owed.x0 && clips->rectangles[0].y <= owed.y0 &&
                      clips->rectangles[0].x + clips->rectangles[0].width >= owed.x1 &&
                      clips->rectangles[0].y + clips->rectangles[0].height >= owed.y1;
    cairo_rectangle_list_destroy(clips);
    cairo_surface_t* target = direct->surface;
    if (!bare || owed != targetBox(target)) return false;
    const cairo_matrix_t& m = direct->matrix;
    const Rect device = deviceRect(cr, frame);
    if (!std::isfinite(device.minX()) || !std::isfinite(device.minY()) || !std::isfinite(device.maxX()) ||
        !std::isfinite(device.maxY()))
        return false;
    ViewSurface::PixelRect inside = meet(owed, wholeCoveredBox(*node.clipShape, device, m.xx, m.yy));
    for (const ViewShape& shape : backgrounds) inside = meet(inside, wholeCoveredBox(shape, device, m.xx, m.yy));
    // All the rims can touch: the frame's pixels and a margin for antialiasing, and the shadow's.
    constexpr double far = 1 << 30;
    if (!(device.minX() > -far && device.minY() > -far && device.maxX() < far && device.maxY() < far)) return false;
    ViewSurface::PixelRect reach{static_cast<int>(std::floor(device.minX())) - 2,
                                 static_cast<int>(std::floor(device.minY())) - 2,
                                 static_cast<int>(std::ceil(device.maxX())) + 2,
                                 static_cast<int>(std::ceil(device.maxY())) + 2};
    std::uint32_t pixel = pass.owed->pixel;
    const auto rings = node.shadow ? shadowRings(node, frame) : std::nullopt;
    if (rings) {
        const auto shadow = ShadowCoverages::shared().middle(cr, *rings, node.shadow->colour);
        if (!shadow) return false;
        inside = meet(inside, shadow->middle);
        reach = {std::min(reach.x0, shadow->reach.x0), std::min(reach.y0, shadow->reach.y0),
                 std::max(reach.x1, shadow->reach.x1), std::max(reach.y1, shadow->reach.y1)};
        const ViewColor& c = node.shadow->colour;
        pixel = owedOver(pixel, ViewColor{c.red, c.green, c.blue, shadow->alpha}, 1);
    }
    // Too small a middle to be worth laying on apart.
    if (inside.x1 - inside.x0 < 16 || inside.y1 - inside.y0 < 16) return false;
    for (const ViewShape& shape : backgrounds) {
        if (shape.material) pixel = owedOver(pixel, materialFill(*shape.material), shape.opacity);
        if (shape.fill) pixel = owedOver(pixel, *shape.fill, shape.opacity);
    }
    reach = meet(reach, owed);

    cairo_surface_flush(target);
    const TargetPixels pixels = targetPixels(target);
    const std::uint32_t under = std::exchange(pass.owed, std::nullopt)->pixel;
    writeOwed(pixels, {owed.x0, owed.y0, owed.x1, inside.y0}, under);
    writeOwed(pixels, {owed.x0, inside.y0, inside.x0, inside.y1}, under);
    writeOwed(pixels, {inside.x1, inside.y0, owed.x1, inside.y1}, under);
    writeOwed(pixels, {owed.x0, inside.y1, owed.x1, owed.y1}, under);
    writeOwed(pixels, inside, pixel);
    // Cairo's own drawing of a box of the rims.
    const PendingClip clip{node, frame};
    const auto drawn = [&](const ViewSurface::PixelRect& box) {
        if (box.empty()) return;
        cairo_surface_t* rim =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.at(box.x0, box.y0)),
                                                CAIRO_FORMAT_ARGB32, box.x1 - box.x0, box.y1 - box.y0, pixels.stride);
        cairo_surface_set_device_offset(rim, -box.x0, -box.y0);
        cairo_t* pc = cairo_create(rim);
        cairo_set_matrix(pc, &m);
        cairo_set_antialias(pc, cairo_get_antialias(cr));
        cairo_set_tolerance(pc, cairo_get_tolerance(cr));
        cairo_set_fill_rule(pc, cairo_get_fill_rule(cr));
        if (node.shadow) drawShadow(pc, node, frame);
        for (const ViewShape& shape : backgrounds) drawShape(pc, shape, frame, &clip);
        cairo_destroy(pc);
        cairo_surface_flush(rim);
        cairo_surface_destroy(rim);
    };
    // Over the middle's columns every outline runs straight (the shadow's
    // rings, the clip's and the fills' edges between their corners), so a
    // row of the rims above and below it holds one value there, which its
    // first column shows; over its rows the columns beside it are alike, as
    // their first row shows. Cairo draws the corners and those samples.
    for (const auto& [y0, y1] : {std::pair{reach.y0, inside.y0}, std::pair{inside.y1, reach.y1}}) {
        if (y1 <= y0) continue;
        drawn({reach.x0, y0, inside.x0 + 1, y1});
        drawn({inside.x1, y0, reach.x1, y1});
        for (int y = y0; y < y1; ++y)
            fillPixels(pixels.at(inside.x0 + 1, y), inside.x1 - inside.x0 - 1, *pixels.at(inside.x0, y));
    }
    for (const auto& [x0, x1] : {std::pair{reach.x0, inside.x0}, std::pair{inside.x1, reach.x1}}) {
        if (x1 <= x0) continue;
        drawn({x0, inside.y0, x1, inside.y0 + 1});
        for (int y = inside.y0 + 1; y < inside.y1; ++y)
            std::memcpy(pixels.at(x0, y), pixels.at(x0, inside.y0), static_cast<std::size_t>(x1 - x0) * 4);
    }
    cairo_surface_mark_dirty(target);
    return true;
}

/// Greys the pixels of what `clip` (set by the caller) holds by saturation
/// alone, over the image's own pixels.
void desaturate(cairo_t* cr, double saturation) {
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, std::clamp(1 - saturation, 0.0, 1.0));
    cairo_paint(cr);
}

/// An image node's pixels laid into its frame. Where the transform only
/// scales and moves, the frame is taken to whole device pixels and the copy
/// scaled to them is laid on there (see ScaledImages); otherwise Cairo paints
/// the image scaled into the frame itself.
void drawImage(cairo_t* cr, const ViewNode& node, const Rect& frame) {
    const bool greyed = node.imageSaturation < 1 && std::isfinite(node.imageSaturation);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double x0 = frame.minX(), y0 = frame.minY(), x1 = frame.maxX(), y1 = frame.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    constexpr double far = 1 << 30;
    const auto within = [&](double v) { return v > -far && v < far; };
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && within(x0) && within(y0) && within(x1) && within(y1)) {
        if (!(x1 > x0 && y1 > y0)) return;
        const double left = std::round(x0), top = std::round(y0);
        const int width = std::max(1, static_cast<int>(std::lround(x1 - x0)));
        const int height = std::max(1, static_cast<int>(std::lround(y1 - y0)));
        if (const auto scaled = ScaledImages::shared().scaled(node.image, node.imageWidth, node.imageHeight,
                                                              node.imageSmoothed, width, height)) {
            cairo_surface_t* image = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(scaled->pixels->data())),
                CAIRO_FORMAT_ARGB32, scaled->width, scaled->height, scaled->width * 4);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, left, top, width, height);
            cairo_clip(cr);
            cairo_set_source_surface(cr, image, left, top);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_surface_destroy(image);
            if (greyed) desaturate(cr, node.imageSaturation);
            cairo_restore(cr);
            return;
        }
    }
    cairo_save(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    cairo_scale(cr, frame.size.width / node.imageWidth, frame.size.height / node.imageHeight);
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(node.image->data())), CAIRO_FORMAT_ARGB32,
        node.imageWidth, node.imageHeight, node.imageWidth * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), node.imageSmoothed ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    cairo_restore(cr);
    if (greyed) {
        cairo_save(cr);
        cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        cairo_clip(cr);
        desaturate(cr, node.imageSaturation);
        cairo_restore(cr);
    }
}

void drawNode(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, const ViewColor& inherited) {
    const ViewNode& node = *placed.node;
    const NodeBounds& bounds = pass.bounds[index];
    // Only the first node drawn finds the kept pixels clear.
    const bool pristine = std::exchange(pass.pristine, false);
    const PendingClip* pushed = std::exchange(pass.pushedClip, nullptr);
    const double carried = std::exchange(pass.carried, 1.0);
    // A kept subtree left unplaced lies out of its scroll view's sight: none of it shows.
    if (placed.deferred) {
        pass.culled = true;
        if (pristine) ViewSurface::clearKept(cr);
        return;
    }
    // Drawing only part of a panel again, what lies wholly outside it is skipped.
    if (!reachesKept(cr, bounds.reach, pass.kept)) {
        pass.culled = true;
        // What is drawn next finds the kept pixels clear.
        if (pristine) ViewSurface::clearKept(cr);
        return;
    }
    const OwedUse owedUse = pass.owed ? absorbOwed(cr, placed, index, pass, carried, pushed) : OwedUse::written;
    if (owedUse == OwedUse::absorbed) return;
    // A gradient mask: the node shown through the gradient. What it holds is
    // drawn as it is, nothing kept or copied.
    if (node.gradientMask && pass.masking != &node) {
        if (pristine) ViewSurface::clearKept(cr);
        const ViewGradientMask& fade = *node.gradientMask;
        const Rect& f = placed.frame;
        const double length = fade.horizontal ? f.width() : f.height();
        const auto finite = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
        double lead = finite(fade.leading), trail = finite(fade.trailing);
        // Fades longer than the node together meet in its middle.
        if (length > 0 && lead + trail > length) {
            const double fit = length / (lead + trail);
            lead *= fit;
            trail *= fit;
        }
        const bool fades = length > 0 && std::isfinite(length);
        const auto drawMasked = [&] {
            const bool capturingBefore = std::exchange(pass.capturing, true);
            const ViewNode* maskingBefore = std::exchange(pass.masking, &node);
            pass.pushedClip = pushed;
            pass.carried = carried;
            drawNode(cr, placed, index, pass, inherited);
            pass.masking = maskingBefore;
            pass.capturing = capturingBefore;
        };
        // The node drawn where it is and only its faded edges mixed back
        // towards what lay under them; else into a group the node's size.
        if (fades && drawFadedEdges(cr, f, bounds.reach, fade.horizontal, lead, trail, drawMasked)) return;
        cairo_save(cr);
        cairo_push_group(cr);
        drawMasked();
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* gradient = fade.horizontal ? cairo_pattern_create_linear(f.minX(), 0, f.maxX(), 0)
                                                    : cairo_pattern_create_linear(0, f.minY(), 0, f.maxY());
        if (fades) {
            cairo_pattern_add_color_stop_rgba(gradient, 0, 0, 0, 0, lead > 0 ? 0 : 1);
            cairo_pattern_add_color_stop_rgba(gradient, lead / length, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(gradient, 1 - trail / length, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(gradient, 1, 0, 0, 0, trail > 0 ? 0 : 1);
            cairo_mask(cr, gradient);
        }
        cairo_pattern_destroy(gradient);
        cairo_restore(cr);
        return;
    }
    const auto& styleOf = pass.shown.styleOf;
    const ViewColor foreground = node.foreground.value_or(inherited);
    const double scale = bounds.scale;
    const std::optional<ViewStyle> eased = styleOf ? styleOf(node) : std::nullopt;
    const std::vector<ViewShape>& backgrounds = eased ? eased->backgrounds : node.backgrounds;
    const std::vector<ViewShape>& overlays = eased ? eased->overlays : node.overlays;
    const double own = eased ? eased->opacity : node.opacity;
    // A subtree at no opacity paints nothing: its group, text and shapes are skipped.
    if (own <= 0) {
        if (pristine) ViewSurface::clearKept(cr);
        return;
    }
    const double opacity = own * carried;
    const PlacedNode* stillBefore = pass.still;
    if (!pass.still && placed.kept && pass.shown.keptStill && pass.shown.keptStill(placed)) pass.still = &placed;
    // A translucent node that holds one subtree drawn through a group hands
    // its opacity to it and draws none of its own.
    const std::optional<std::size_t> heir =
        opacity < 1 ? opacityHeir(placed, index, pass, backgrounds, overlays) : std::nullopt;
    const bool grouped = opacity < 1 && !heir;
    // A clip pushed down to this node: none when all it draws lies well
    // inside it; handed on to its children when it draws nothing itself;
    // else applied around it.
    const PendingClip* handOn = nullptr;
    const PendingClip* shapesUnder = nullptr;
    bool clippedHere = false;
    if (pushed && !insideClip(cr, *pushed, placed, index, pass, true, false)) {
        // A stack that draws nothing hands it on without walking what it holds twice.
        if (!grouped && !placed.children.empty() && passesThrough(placed, bounds, backgrounds, overlays)) {
            handOn = pushed;
        } else if (!grouped && shapesAlone(placed, bounds)) {
            // A leaf of shapes (an icon's placeholder that a short card cuts)
            // takes the clip from its shapes' coverage within it, not through
            // a clip path that every shape is then met with.
            if (!insideClip(cr, *pushed, placed, index, pass, false)) shapesUnder = pushed;
        } else if (!insideClip(cr, *pushed, placed, index, pass, false)) {
            cairo_save(cr);
            applyClip(cr, pushed->node, pushed->frame);
            clippedHere = true;
        }
    }
    // Whether the children keep inside the node's clip, when the backdrop's key has asked already.
    ClipCheck childrenInside = ClipCheck::unknown;
    const bool backdropCopied =
        pristine && !grouped && copyBackdrop(cr, placed, index, pass, inherited, backgrounds, childrenInside);
    // A stack that paints nothing of its own hands the clear pixels to its first child.
    const bool handsOnPristine = pristine && !backdropCopied && !grouped && !placed.children.empty() &&
                                 passesThrough(placed, bounds, backgrounds, overlays);
    if (pristine && !backdropCopied && !handsOnPristine) ViewSurface::clearKept(cr);
    // A scale changes the margin the check leaves: asked again under it.
    if (scale != 1 && std::isfinite(scale)) childrenInside = ClipCheck::unknown;
    cairo_save(cr);
    // An eased shift moves the whole subtree.
    if (const double shift = bounds.shift; shift != 0 && std::isfinite(shift)) cairo_translate(cr, shift, 0);
    if (scale != 1 && std::isfinite(scale)) {
        const double cx = placed.frame.origin.x + placed.frame.size.width / 2;
        const double cy = placed.frame.origin.y + placed.frame.size.height / 2;
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -cx, -cy);
    }
    // Under a curved clip that its children keep well inside of, only the
    // node's own shapes are drawn clipped.
    const bool ownShapesClipped =
        node.clipShape && !grouped &&
        (childrenInside != ClipCheck::unknown ? childrenInside == ClipCheck::inside
                                              : childrenInsideClip(cr, placed, index, pass));
    // Else the clip is applied around what it holds alone, and the node's own
    // shapes still take it from their coverage: a small card whose icon
    // overflows it no longer strokes and fills its outline through a clip path.
    const bool clipsChildren = node.clipShape && !grouped && !ownShapesClipped && !node.clipAliased;
    // Pixels kept owed for this node: its shadow and fills (drawn under its
    // clip either way) laid on with them, else written first.
    bool bodyLaid = false;
    if (owedUse == OwedUse::kept && pass.owed) {
        bodyLaid = (ownShapesClipped || clipsChildren) && !backdropCopied && layBodyOnce(cr, placed, pass, backgrounds);
        if (!bodyLaid) settleOwed(cr, pass);
    }
    if (node.shadow && !backdropCopied && !bodyLaid) drawShadow(cr, node, placed.frame);
    const std::size_t outerClips = pass.clips.size();
    if (node.clipShape) {
        pass.clips.push_back(deviceClip(cr, *node.clipShape, placed.frame));
        if (!ownShapesClipped && !clipsChildren) applyClip(cr, node, placed.frame);
    }
    if (node.mask) {
        const Rect band = maskedRect(*node.mask, placed.frame);
        pass.clips.push_back({deviceRect(cr, band), 0, false});
        cairo_rectangle(cr, band.origin.x, band.origin.y, band.size.width, band.size.height);
        cairo_clip(cr);
    }
    if (grouped) {
        // The group's surface takes the clip's extent: without this clip every
        // translucent node paid for a whole-surface group and its composite.
        // The bounds hold every frame and what children paint, with the
        // margin for glyphs and antialiasing just past a frame. A wider one
        // (32) made each dimmed tile of the minimap composite five times its
        // own pixels. The clip is rounded out to whole pixels: one across a
        // pixel made Cairo meet every shape inside with it, and kept the
        // coverage masks out of every group. Where what the subtree paints
        // can be told, the group holds only that and a pixel around it: a
        // dimmed tile's card, not its frame and the margin past it.
        if (const auto painted = paintReach(placed, index, pass, true); painted && !painted->isNull()) {
            double px = 1, py = 1;
            cairo_device_to_user_distance(cr, &px, &py);
            px = std::abs(px);
            py = std::abs(py);
            const Rect grown{painted->minX() - px, painted->minY() - py, painted->width() + 2 * px,
                             painted->height() + 2 * py};
            if (std::isfinite(grown.minX()) && std::isfinite(grown.minY()) && std::isfinite(grown.width()) &&
                std::isfinite(grown.height()))
                if (const Rect held = grown.intersection(bounds.group); !held.isNull()) pass.bounds[index].group = held;
        }
        const Rect& group = bounds.group;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        const Rect box = deviceRect(cr, group);
        if (m.xy == 0 && m.yx == 0 && std::isfinite(box.minX()) && std::isfinite(box.minY()) &&
            std::isfinite(box.width()) && std::isfinite(box.height())) {
            cairo_identity_matrix(cr);
            const double x0 = std::floor(box.minX()), y0 = std::floor(box.minY());
            cairo_rectangle(cr, x0, y0, std::ceil(box.maxX()) - x0, std::ceil(box.maxY()) - y0);
            cairo_clip(cr);
            cairo_set_matrix(cr, &m);
        } else if (std::isfinite(group.origin.x) && std::isfinite(group.origin.y) && std::isfinite(group.size.width) &&
                   std::isfinite(group.size.height)) {
            cairo_rectangle(cr, group.origin.x, group.origin.y, group.size.width, group.size.height);
            cairo_clip(cr);
        }
        pass.childrenClip = nullptr;
        drawGroup(cr, placed, index, pass, foreground, backgrounds, overlays, opacity, outerClips);
    } else {
        const ViewNode* copiedBefore = pass.copiedBackdrop;
        // Its shadow and backgrounds already lie on the target, as a copied backdrop's do.
        if (backdropCopied || bodyLaid) pass.copiedBackdrop = &node;
        pass.pristine = handsOnPristine;
        pass.childrenClip = handOn;
        pass.shapesClip = shapesUnder;
        if (heir) pass.heir.emplace(*heir, opacity);
        const auto content = [&] {
            drawContent(cr, placed, index, pass, foreground, backgrounds, overlays, ownShapesClipped || clipsChildren,
                        clipsChildren);
        };
        const bool keepable = !pushed && !backdropCopied && !handsOnPristine && !heir;
        const auto straight = keepable ? straightBox(cr, placed, bounds, pass) : std::nullopt;
        const auto subtree = keepable && !straight ? subtreeBox(cr, placed, index, bounds, pass) : std::nullopt;
        if (straight) drawStraight(cr, placed, *straight, pass, backgrounds, overlays, content);
        else if (subtree) drawSubtree(cr, placed, *subtree, pass, foreground, content);
        else content();
        // Handed on to children that drew none of it.
        if (std::exchange(pass.pristine, false)) ViewSurface::clearKept(cr);
        pass.copiedBackdrop = copiedBefore;
    }
    cairo_restore(cr);
    if (clippedHere) cairo_restore(cr);
    pass.clips.resize(outerClips);
    pass.still = stillBefore;
}

void drawContent(cairo_t* cr, const PlacedNode& placed, std::size_t index, DrawPass& pass, const ViewColor& foreground,
                 const std::vector<ViewShape>& backgrounds, const std::vector<ViewShape>& overlays,
                 bool ownShapesClipped, bool clipsChildren) {
    const ViewNode& node = *placed.node;
    const TextSystem& text = pass.text;
    const bool copied = pass.copiedBackdrop == &node;
    const PendingClip* handedOn = std::exchange(pass.childrenClip, nullptr);
    const PendingClip* shapesUnder = std::exchange(pass.shapesClip, nullptr);
    const auto heir = std::exchange(pass.heir, std::nullopt);
    if (node.visualEffect && !copied) {
        if (ownShapesClipped) {
            cairo_save(cr);
            applyClip(cr, node, placed.frame);
        }
        cairo_rectangle(cr, placed.frame.origin.x, placed.frame.origin.y, placed.frame.size.width,
                        placed.frame.size.height);
        fillMaterial(cr, node.visualEffect->material, 1);
        if (ownShapesClipped) cairo_restore(cr);
    }
    const PendingClip pending{node, placed.frame};
    const PendingClip* shapesClip = ownShapesClipped ? &pending : shapesUnder;
    if (!copied)
        for (const auto& shape : backgrounds) drawShape(cr, shape, placed.frame, shapesClip);
    if (pass.backdropOnly) return;
    // A clip that only its children meet is pushed down to them: each takes
    // it only where it draws outside it (the tiles a resize pushes past the
    // panel's edge), and the rest draw as they would without it.
    const bool pushesClip = clipsChildren && !node.paths && !node.text && !node.contentTransform &&
                            node.kind != ViewNode::Kind::text && node.kind != ViewNode::Kind::symbol &&
                            node.kind != ViewNode::Kind::image;
    const PendingClip* childClip = pushesClip ? &pending : handedOn;
    if (clipsChildren && !pushesClip) {
        cairo_save(cr);
        applyClip(cr, node, placed.frame);
    }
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
        drawImage(cr, node, placed.frame);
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
    for (std::size_t i = 0, child = index + 1; i < placed.children.size(); ++i, child = pass.bounds[child].end) {
        // Handing its opacity on, the node draws only its heir: the rest paint nothing.
        if (heir && i != heir->first) continue;
        pass.pushedClip = childClip;
        if (heir) pass.carried = heir->second;
        drawNode(cr, placed.children[i], child, pass, foreground);
    }
    pass.pushedClip = nullptr;
    pass.carried = 1;
    if (transformed) cairo_restore(cr);
    if (clipsChildren && !pushesClip) cairo_restore(cr);
    for (const auto& shape : overlays) drawShape(cr, shape, placed.frame, shapesClip);
}

}  // namespace

namespace {

/// Draws the tree as `ViewRenderer::draw` does; `owesClear`: the target's
/// pixels are to be cleared first (a render), which the first nodes' plain
/// fills over all of them may take the place of. `measured`: the tree's
/// bounds, measured already.
void drawTree(cairo_t* cr, const PlacedNode& root, const TextSystem& text, const ViewRenderer::ScaleOf& scaleOf,
              const ViewRenderer::ShiftOf& shiftOf, const ViewRenderer::StyleOf& styleOf, ViewGroupCache* groups,
              const ViewRenderer::KeptStill& keptStill, bool owesClear,
              const std::vector<NodeBounds>* measured = nullptr) {
    DrawPass pass{text, ViewPresented{scaleOf, shiftOf, styleOf, keptStill}, {}, {}, nullptr, false, {}, false, false,
                  false, false, nullptr};
    pass.groups = groups;
    if (measured) pass.bounds = *measured;
    else measureBounds(root, scaleOf, shiftOf, pass.bounds);
    if (const auto* kept = ViewSurface::keptOf(cr)) {
        pass.partial = true;
        cairo_surface_t* target = cairo_get_target(cr);
        pass.whole = kept->size() == 1 && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                     kept->front() == ViewSurface::PixelRect{0, 0, cairo_image_surface_get_width(target),
                                                             cairo_image_surface_get_height(target)};
        // A redraw, of a part or of the whole surface, starts from cleared pixels.
        pass.pristine = true;
        for (const auto& r : *kept)
            pass.kept.push_back(Rect{static_cast<double>(r.x0), static_cast<double>(r.y0),
                                     static_cast<double>(r.x1 - r.x0), static_cast<double>(r.y1 - r.y0)});
    } else {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        cairo_restore(cr);
        pass.kept.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
    }
    if (owesClear) pass.owed = DrawPass::Owed{targetBox(cairo_get_target(cr)), 0};
    drawNode(cr, root, 0, pass, ViewColor{1, 1, 1, 1});
    settleOwed(cr, pass);
}

/// What each node's style shows now, asked once: the nodes that show their own are left out.
void gatherStyles(const PlacedNode& placed, const ViewRenderer::StyleOf& styleOf,
                  std::unordered_map<const ViewNode*, ViewStyle>& out) {
    if (auto style = styleOf(*placed.node)) out.emplace(placed.node, std::move(*style));
    for (const auto& child : placed.children) gatherStyles(child, styleOf, out);
}

// Each band's target is the whole surface's pixels, clipped to its rows: its
// pixel grid is the surface's, so that Cairo draws every group and shape
// there as on the whole surface (images lie on whole pixels: drawImage), and
// what writes pixels itself stops at the band's rows (ViewRenderBands::rowsOf).
// The presenters are asked here once, not by the bands' threads (they read
// the host's clock, and may not be asked from two threads): the bands draw
// from the bounds and styles they gave.
void renderInBands(ViewSurface& surface, const PlacedNode& root, const TextSystem& text,
                   const ViewRenderer::ScaleOf& scaleOf, const ViewRenderer::ShiftOf& shiftOf,
                   const ViewRenderer::StyleOf& styleOf, ViewRenderBands& bands) {
    std::vector<NodeBounds> bounds;
    measureBounds(root, scaleOf, shiftOf, bounds);
    std::unordered_map<const ViewNode*, ViewStyle> styles;
    if (styleOf) gatherStyles(root, styleOf, styles);
    ViewRenderer::StyleOf shown;
    if (!styles.empty())
        shown = [&styles](const ViewNode& node) -> std::optional<ViewStyle> {
            const auto found = styles.find(&node);
            if (found == styles.end()) return std::nullopt;
            return found->second;
        };
    cairo_surface_t* whole = surface.cairo();
    cairo_surface_flush(whole);
    unsigned char* data = cairo_image_surface_get_data(whole);
    const int stride = cairo_image_surface_get_stride(whole);
    const int width = surface.pixelWidth(), height = surface.pixelHeight();
    const std::vector<int> cuts = bands.cutsFor(height);
    const auto draw = [&](int y0, int y1) {
        cairo_surface_t* target =
            cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
        const ViewRenderBands::Rows rows{y0, y1};
        if (y1 - y0 < height) ViewRenderBands::holdRows(target, rows);
        cairo_t* cr = cairo_create(target);
        cairo_rectangle(cr, 0, y0, width, y1 - y0);
        cairo_clip(cr);
        cairo_scale(cr, surface.scale(), surface.scale());
        drawTree(cr, root, text, {}, {}, shown, nullptr, {}, true, &bounds);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
    };
    if (cuts.empty()) draw(0, height);
    else
        bands.run([&](int band) {
            const auto at = static_cast<std::size_t>(band);
            if (at > cuts.size()) return;
            draw(at == 0 ? 0 : cuts[at - 1], at == cuts.size() ? height : cuts[at]);
        });
    cairo_surface_mark_dirty(whole);
}

}  // namespace

void ViewRenderer::render(ViewSurface& surface, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf,
                          const ShiftOf& shiftOf, const StyleOf& styleOf, ViewRenderBands* bands) {
    if (!root.node) {
        surface.clear();
        return;
    }
    if (bands && bands->count() > 1 && surface.pixelHeight() >= bands->count()) {
        renderInBands(surface, root, text, scaleOf, shiftOf, styleOf, *bands);
        return;
    }
    // Not cleared first: what is drawn writes every pixel (see DrawPass::owed).
    cairo_t* cr = cairo_create(surface.cairo());
    // As a redraw does: whole pixels bound the drawing (see ViewSurface::redraw).
    cairo_rectangle(cr, 0, 0, surface.pixelWidth(), surface.pixelHeight());
    cairo_clip(cr);
    cairo_scale(cr, surface.scale(), surface.scale());
    drawTree(cr, root, text, scaleOf, shiftOf, styleOf, nullptr, {}, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
}

void ViewRenderer::draw(cairo_t* cr, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf,
                        const ShiftOf& shiftOf, const StyleOf& styleOf, ViewGroupCache* groups,
                        const KeptStill& keptStill) {
    if (!root.node) return;
    drawTree(cr, root, text, scaleOf, shiftOf, styleOf, groups, keptStill, false);
}

}  // namespace kestrune
