#include "Kestrune/Views/ViewPaintRecord.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

Rect grownBy(const Rect& frame, double margin) {
    return Rect{frame.minX() - margin, frame.minY() - margin, frame.width() + 2 * margin,
                frame.height() + 2 * margin};
}

/// A scale and an offset, as every transform of the renderer is: p -> scale × p + offset.
struct InkTransform {
    double scale = 1;
    double dx = 0;
    double dy = 0;
    Rect map(const Rect& r) const {
        if (r.isNull()) return r;
        return Rect{scale * r.minX() + dx, scale * r.minY() + dy, scale * r.width(), scale * r.height()};
    }
    /// This after `inner`: p -> this(inner(p)).
    InkTransform then(double innerScale, double innerDx, double innerDy) const {
        return {scale * innerScale, scale * innerDx + dx, scale * innerDy + dy};
    }
};

void record(const PlacedNode& placed, std::size_t depth, const ViewColor& inherited, const InkTransform& above,
            const ViewPresented& shown, std::vector<ViewPaint>& out) {
    const ViewNode& node = *placed.node;
    const std::size_t at = out.size();
    ViewPaint paint;
    paint.id = node.id;
    paint.kind = node.kind;
    paint.depth = depth;
    paint.children = placed.children.size();
    paint.frame = placed.frame;
    paint.foreground = node.foreground.value_or(inherited);
    paint.text = node.text;
    if (node.visualEffect) {
        paint.effectMaterial = node.visualEffect->material;
        paint.effectBlending = node.visualEffect->blending;
    }
    if (const auto style = shown.styleOf ? shown.styleOf(node) : std::nullopt) {
        paint.backgrounds = style->backgrounds;
        paint.overlays = style->overlays;
        paint.opacity = style->opacity;
    } else {
        paint.backgrounds = node.backgrounds;
        paint.overlays = node.overlays;
        paint.opacity = node.opacity;
    }
    paint.clipShape = node.clipShape;
    paint.clipAliased = node.clipAliased;
    paint.mask = node.mask;
    if (node.kind == ViewNode::Kind::symbol) {
        paint.symbol = node.symbol;
        paint.symbolSize = node.symbolSize;
        paint.symbolWeight = node.symbolWeight;
    }
    paint.image = node.image.get();
    paint.imageWidth = node.imageWidth;
    paint.imageHeight = node.imageHeight;
    paint.imageSaturation = node.imageSaturation;
    paint.imageSmoothed = node.imageSmoothed;
    paint.contentTransform = node.contentTransform;
    paint.zIndex = node.zIndex;
    paint.scale = shown.scaleOf ? shown.scaleOf(node) : node.scale;
    paint.shift = shown.shiftOf ? shown.shiftOf(node) : 0;
    paint.shiftX = node.shiftX;
    paint.offsetX = node.offsetX;
    paint.offsetY = node.offsetY;
    paint.shadow = node.shadow;
    if (node.paths) paint.paths = node.paths(placed.frame.size);
    paint.animates = node.styleAnimation || node.scaleAnimation || node.shiftAnimation || node.transition ||
                     node.phasePop;

    // The node's own transform as the renderer applies it: its shift, then its scale about its centre.
    InkTransform own = above;
    if (paint.shift != 0 && std::isfinite(paint.shift)) own = own.then(1, paint.shift, 0);
    if (paint.scale != 1 && std::isfinite(paint.scale)) {
        const double k = std::max(0.0, paint.scale);
        own = own.then(k, placed.frame.midX() * (1 - k), placed.frame.midY() * (1 - k));
    }
    const Rect drawn = ownInk(placed).united(shadowInk(node, placed.frame));
    paint.ink = own.map(drawn);
    InkTransform inner = own;
    if (const auto& t = node.contentTransform; t && t->scale > 0 && std::isfinite(t->scale) &&
                                               std::isfinite(t->offset.x) && std::isfinite(t->offset.y))
        inner = own.then(t->scale, placed.frame.minX() + t->offset.x - t->scale * placed.frame.minX(),
                         placed.frame.minY() + t->offset.y - t->scale * placed.frame.minY());
    const ViewColor foreground = paint.foreground;
    out.push_back(std::move(paint));
    Rect reach = out[at].ink;
    for (const PlacedNode& child : placed.children) {
        const std::size_t childAt = out.size();
        record(child, depth + 1, foreground, inner, shown, out);
        reach = reach.united(out[childAt].reach);
    }
    out[at].reach = reach;
}

bool finiteRect(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

/// A change its children are drawn through: it reaches everything the node holds.
bool changesSubtree(const ViewPaint& was, const ViewPaint& is) {
    return was.opacity != is.opacity || was.clipShape != is.clipShape || was.clipAliased != is.clipAliased ||
           was.mask != is.mask || was.scale != is.scale || was.shift != is.shift ||
           was.contentTransform != is.contentTransform || was.zIndex != is.zIndex;
}

bool onlyReachDiffers(const ViewPaint& was, const ViewPaint& is) {
    ViewPaint same = is;
    same.reach = was.reach;
    return same == was;
}

}  // namespace

Rect ownInk(const PlacedNode& placed) {
    Rect ink = grownBy(placed.frame, paintMargin);
    if (placed.node && placed.node->paths)
        ink = ink.united(placed.node->paths(placed.frame.size).bounds(placed.frame.minX(), placed.frame.minY()));
    return ink;
}

Rect shadowInk(const ViewNode& node, const Rect& frame) {
    if (!node.shadow) return Rect::null();
    const ViewShadow& shadow = *node.shadow;
    const double grow = std::abs(shadow.radius) * 2 + std::max(std::abs(shadow.x), std::abs(shadow.y));
    return grownBy(frame, grow + paintMargin);
}

std::vector<ViewPaint> paintRecord(const PlacedNode& root, const ViewPresented& shown) {
    std::vector<ViewPaint> out;
    if (root.node) record(root, 0, ViewColor{1, 1, 1, 1}, InkTransform{}, shown, out);
    return out;
}

std::optional<std::vector<Rect>> changedRegion(const std::vector<ViewPaint>& before,
                                               const std::vector<ViewPaint>& after) {
    if (before.size() != after.size()) return std::nullopt;
    std::vector<Rect> region;
    // A rectangle within one already there adds nothing: a moved tile's
    // children lie within the tile's own reach.
    const auto add = [&](const Rect& r) {
        for (const Rect& held : region)
            if (held.contains(r)) return;
        region.push_back(r);
    };
    // Below this depth a subtree is already in the region, or draws nothing before and after.
    std::optional<std::size_t> coveredAbove;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const ViewPaint& was = before[i];
        const ViewPaint& is = after[i];
        // Another shape of tree: what is drawn where cannot be paired.
        if (was.id != is.id || was.kind != is.kind || was.depth != is.depth || was.children != is.children)
            return std::nullopt;
        if (coveredAbove && is.depth > *coveredAbove) continue;
        coveredAbove.reset();
        if (was.opacity <= 0 && is.opacity <= 0) {
            coveredAbove = is.depth;
            continue;
        }
        if (was == is) continue;
        if (!finiteRect(was.reach) || !finiteRect(is.reach)) return std::nullopt;
        if (changesSubtree(was, is)) {
            add(was.reach);
            if (!(was.reach == is.reach)) add(is.reach);
            coveredAbove = is.depth;
            continue;
        }
        // Its own paint is the same and only what its children reach moved: they add their own.
        if (onlyReachDiffers(was, is)) continue;
        add(was.ink);
        if (!(was.ink == is.ink)) add(is.ink);
    }
    return region;
}

}  // namespace kestrune
