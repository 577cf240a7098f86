#include "Kestrune/Views/ViewPaintRecord.hpp"

#include <cmath>

namespace kestrune {

namespace {

/// Glyphs, antialiasing and strokes reach this far past a frame.
constexpr double paintMargin = 4;

void record(const PlacedNode& placed, std::size_t depth, const ViewColor& inherited, std::vector<ViewPaint>& out) {
    const ViewNode& node = *placed.node;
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
    paint.backgrounds = node.backgrounds;
    paint.overlays = node.overlays;
    paint.clipShape = node.clipShape;
    paint.clipAliased = node.clipAliased;
    paint.mask = node.mask;
    paint.opacity = node.opacity;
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
    paint.scale = node.scale;
    paint.shiftX = node.shiftX;
    paint.offsetX = node.offsetX;
    paint.offsetY = node.offsetY;
    paint.shadow = node.shadow.has_value();
    paint.paths = static_cast<bool>(node.paths);
    paint.animates = node.styleAnimation || node.scaleAnimation || node.shiftAnimation || node.transition ||
                     node.phasePop;
    const ViewColor foreground = paint.foreground;
    out.push_back(std::move(paint));
    for (const PlacedNode& child : placed.children) record(child, depth + 1, foreground, out);
}

/// Whether a node draws its children somewhere else than at their frames.
bool transforms(const ViewPaint& paint) {
    return paint.scale != 1 || paint.shiftX != 0 || paint.offsetX != 0 || paint.offsetY != 0 ||
           paint.contentTransform.has_value();
}

/// Whether a node's drawing stays within its frame and the margin.
bool bounded(const ViewPaint& paint) {
    return !transforms(paint) && !paint.shadow && !paint.paths && std::isfinite(paint.frame.minX()) && std::isfinite(paint.frame.minY()) &&
           std::isfinite(paint.frame.width()) && std::isfinite(paint.frame.height());
}

Rect grown(const Rect& frame) {
    return Rect{frame.minX() - paintMargin, frame.minY() - paintMargin, frame.width() + 2 * paintMargin,
                frame.height() + 2 * paintMargin};
}

}  // namespace

std::vector<ViewPaint> paintRecord(const PlacedNode& root) {
    std::vector<ViewPaint> out;
    if (root.node) record(root, 0, ViewColor{1, 1, 1, 1}, out);
    return out;
}

std::optional<std::vector<Rect>> changedRegion(const std::vector<ViewPaint>& before,
                                               const std::vector<ViewPaint>& after) {
    if (before.size() != after.size()) return std::nullopt;
    std::vector<Rect> region;
    // Whether some ancestor at each depth draws its children moved or scaled.
    std::vector<bool> moved;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const ViewPaint& was = before[i];
        const ViewPaint& is = after[i];
        // Another shape of tree: what is drawn where cannot be paired.
        if (was.id != is.id || was.kind != is.kind || was.depth != is.depth || was.children != is.children)
            return std::nullopt;
        moved.resize(is.depth + 1);
        const bool movedAbove = is.depth > 0 && moved[is.depth - 1];
        moved[is.depth] = movedAbove || transforms(was) || transforms(is);
        if (was == is) continue;
        if (movedAbove || !bounded(was) || !bounded(is)) return std::nullopt;
        // A node draws its children within its own opacity and clip: a change
        // of either reaches everything it holds, which its frame need not bound.
        if (is.children > 0 && (was.opacity != is.opacity || was.clipShape != is.clipShape || was.mask != is.mask))
            return std::nullopt;
        region.push_back(grown(was.frame));
        if (!(was.frame == is.frame)) region.push_back(grown(is.frame));
    }
    return region;
}

}  // namespace kestrune
