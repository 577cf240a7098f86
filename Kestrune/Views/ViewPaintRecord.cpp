#include "Kestrune/Views/ViewPaintRecord.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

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

/// The node's own transform as the renderer applies it: its shift, then its scale about its centre.
InkTransform ownTransform(const PlacedNode& placed, const InkTransform& above, double shift, double scale) {
    InkTransform own = above;
    if (shift != 0 && std::isfinite(shift)) own = own.then(1, shift, 0);
    if (scale != 1 && std::isfinite(scale)) {
        const double k = std::max(0.0, scale);
        own = own.then(k, placed.frame.midX() * (1 - k), placed.frame.midY() * (1 - k));
    }
    return own;
}

/// The transform a node's children are drawn through.
InkTransform innerTransform(const PlacedNode& placed, const InkTransform& own) {
    if (const auto& t = placed.node->contentTransform; t && t->scale > 0 && std::isfinite(t->scale) &&
                                                       std::isfinite(t->offset.x) && std::isfinite(t->offset.y))
        return own.then(t->scale, placed.frame.minX() + t->offset.x - t->scale * placed.frame.minX(),
                        placed.frame.minY() + t->offset.y - t->scale * placed.frame.minY());
    return own;
}

/// Where a still subtree paints, its nodes at their own values, as `record` finds it.
Rect stillReach(const PlacedNode& placed, const InkTransform& above) {
    const ViewNode& node = *placed.node;
    const InkTransform own = ownTransform(placed, above, 0, node.scale);
    Rect reach = own.map(ownInk(placed).united(shadowInk(node, placed.frame)));
    const InkTransform inner = innerTransform(placed, own);
    for (const PlacedNode& child : placed.children) reach = reach.united(stillReach(child, inner));
    return reach;
}

// Each entry is written into the room of the one at its place in the
// record before last (its strings and shapes' storage used again): a
// panel's record is made at every frame, and mostly as it was.
void record(const PlacedNode& placed, std::size_t depth, const ViewColor& inherited, const InkTransform& above,
            const ViewPresented& shown, std::vector<ViewPaint>& out, std::size_t& count) {
    const ViewNode& node = *placed.node;
    const std::size_t at = count++;
    if (at == out.size()) out.emplace_back();
    ViewPaint& paint = out[at];
    // What the entry there held: the same still subtree at the same frame
    // and ink (so through the same transform) reaches as far as it did.
    const bool keptThere = placed.kept && paint.kept == placed.kept && paint.frame == placed.frame;
    const Rect inkThere = paint.ink, reachThere = paint.reach;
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
    } else {
        paint.effectMaterial.reset();
        paint.effectBlending = ViewVisualEffect::Blending::behindWindow;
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
    paint.gradientMask = node.gradientMask;
    if (node.kind == ViewNode::Kind::symbol) {
        paint.symbol = node.symbol;
        paint.symbolSize = node.symbolSize;
        paint.symbolWeight = node.symbolWeight;
    } else {
        paint.symbol.clear();
        paint.symbolSize = 0;
        paint.symbolWeight = FontWeight::regular;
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
    else paint.paths.reset();
    paint.animates = node.styleAnimation || node.scaleAnimation || node.shiftAnimation || node.transition ||
                     node.phasePop;
    paint.kept.reset();

    const InkTransform own = ownTransform(placed, above, paint.shift, paint.scale);
    const Rect drawn = ownInk(placed).united(shadowInk(node, placed.frame));
    paint.ink = own.map(drawn);
    const InkTransform inner = innerTransform(placed, own);
    const ViewColor foreground = paint.foreground;
    if (placed.kept && shown.keptStill && shown.keptStill(placed)) {
        // Still, it paints as it did: its children need not be listed.
        paint.kept = placed.kept;
        paint.children = 0;
        paint.reach = keptThere && paint.ink == inkThere ? reachThere : stillReach(placed, above);
        return;
    }
    Rect reach = paint.ink;
    for (const PlacedNode& child : placed.children) {
        const std::size_t childAt = count;
        record(child, depth + 1, foreground, inner, shown, out, count);
        reach = reach.united(out[childAt].reach);
    }
    out[at].reach = reach;
}

bool finitePaintRect(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

/// A change its children are drawn through: it reaches everything the node holds.
bool changesSubtree(const ViewPaint& was, const ViewPaint& is) {
    // A kept subtree recorded whole is told apart only as a whole.
    if (was.kept || is.kept) return true;
    return was.opacity != is.opacity || was.clipShape != is.clipShape || was.clipAliased != is.clipAliased ||
           was.mask != is.mask || was.gradientMask != is.gradientMask || was.scale != is.scale || was.shift != is.shift ||
           was.contentTransform != is.contentTransform || was.zIndex != is.zIndex;
}

/// What it holds is all it shows: a stack without backgrounds, overlays, shadow or content.
bool paintsNothingOfItsOwn(const ViewPaint& paint) {
    return paint.backgrounds.empty() && paint.overlays.empty() && !paint.effectMaterial && !paint.shadow &&
           !paint.paths && !paint.text && paint.kind != ViewNode::Kind::symbol && !paint.image;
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
    paintRecord(root, shown, out);
    return out;
}

void paintRecord(const PlacedNode& root, const ViewPresented& shown, std::vector<ViewPaint>& out) {
    std::size_t count = 0;
    if (root.node) record(root, 0, ViewColor{1, 1, 1, 1}, InkTransform{}, shown, out, count);
    out.resize(count);
}

namespace {

/// Pairs two records node by node, siblings by id where their order changed.
class RegionPairing {
public:
    RegionPairing(const std::vector<ViewPaint>& before, const std::vector<ViewPaint>& after)
        : before_(before), after_(after), beforeEnds_(subtreeEnds(before)), afterEnds_(subtreeEnds(after)) {}

    std::optional<std::vector<Rect>> region() {
        if (before_.size() != after_.size()) return std::nullopt;
        if (!after_.empty() && !pair(0, 0)) return std::nullopt;
        return std::move(region_);
    }

private:
    /// The index just past each node's subtree.
    static std::vector<std::size_t> subtreeEnds(const std::vector<ViewPaint>& record) {
        std::vector<std::size_t> ends(record.size(), record.size());
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < record.size(); ++i) {
            while (!open.empty() && record[open.back()].depth >= record[i].depth) {
                ends[open.back()] = i;
                open.pop_back();
            }
            open.push_back(i);
        }
        return ends;
    }

    static std::vector<std::size_t> childrenOf(const std::vector<std::size_t>& ends, std::size_t at) {
        std::vector<std::size_t> out;
        for (std::size_t child = at + 1; child < ends[at]; child = ends[child]) out.push_back(child);
        return out;
    }

    /// Which of `values` (distinct) make one longest increasing run.
    static std::vector<bool> longestIncreasing(const std::vector<std::size_t>& values) {
        // tails[k]: the index of the least value ending a run of k + 1; back: each one's predecessor.
        std::vector<std::size_t> tails;
        std::vector<std::size_t> back(values.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                             [&](std::size_t t, std::size_t v) { return values[t] < v; });
            if (at != tails.begin()) back[i] = *(at - 1);
            if (at == tails.end()) tails.push_back(i);
            else *at = i;
        }
        std::vector<bool> in(values.size(), false);
        for (std::size_t i = tails.empty() ? values.size() : tails.back(); i < values.size(); i = back[i]) in[i] = true;
        return in;
    }

    // A rectangle within one already there adds nothing (a moved tile's
    // children lie within the tile's own reach), and two whose bounds are no
    // larger than both apart are one (a row moved down by a few points).
    void add(const Rect& rect) {
        const auto area = [](const Rect& r) { return r.width() * r.height(); };
        Rect r = rect;
        for (bool merged = true; merged;) {
            merged = false;
            for (auto held = region_.begin(); held != region_.end(); ++held) {
                if (held->contains(r)) return;
                const Rect both = held->united(r);
                if (area(both) <= area(*held) + area(r)) {
                    r = both;
                    region_.erase(held);
                    merged = true;
                    break;
                }
            }
        }
        region_.push_back(r);
    }

    bool addReach(const ViewPaint& was, const ViewPaint& is) {
        if (!finitePaintRect(was.reach) || !finitePaintRect(is.reach)) return false;
        add(was.reach);
        if (!(was.reach == is.reach)) add(is.reach);
        return true;
    }

    /// False: another shape of tree, or a reach that is not finite.
    bool pair(std::size_t b, std::size_t a) {
        const ViewPaint& was = before_[b];
        const ViewPaint& is = after_[a];
        // Another shape of tree: what is drawn where cannot be paired.
        if (was.id != is.id || was.kind != is.kind || was.depth != is.depth) return false;
        // A kept subtree recorded whole on either side: the same, or drawn again where it was and is.
        if (was.kept || is.kept) return was == is || addReach(was, is);
        if (was.children != is.children) return false;
        // A subtree that draws nothing before and after.
        if (was.opacity <= 0 && is.opacity <= 0) return true;
        if (!(was == is)) {
            if (changesSubtree(was, is)) return addReach(was, is);
            // A clip or mask that moves shows or hides what it holds.
            if (!(was.frame == is.frame) && (was.clipShape || was.mask || was.gradientMask)) return addReach(was, is);
            // Its own paint is the same and only what its children reach moved,
            // or it paints nothing of its own (a stack that grew): they add their own.
            if (!onlyReachDiffers(was, is) && !(paintsNothingOfItsOwn(was) && paintsNothingOfItsOwn(is))) {
                if (!finitePaintRect(was.reach) || !finitePaintRect(is.reach)) return false;
                add(was.ink);
                if (!(was.ink == is.ink)) add(is.ink);
            }
        }
        const std::vector<std::size_t> wasChildren = childrenOf(beforeEnds_, b);
        const std::vector<std::size_t> isChildren = childrenOf(afterEnds_, a);
        bool sameOrder = true;
        for (std::size_t i = 0; i < isChildren.size(); ++i)
            sameOrder = sameOrder && before_[wasChildren[i]].id == after_[isChildren[i]].id;
        if (sameOrder) {
            for (std::size_t i = 0; i < isChildren.size(); ++i)
                if (!pair(wasChildren[i], isChildren[i])) return false;
            return true;
        }
        // Siblings drawn in another order (a tile raised over its neighbours):
        // the most that keep their order among themselves pair as before;
        // each other one draws differently wherever it meets another, within
        // its reach. Without an id each sibling's own, they cannot be paired.
        std::map<std::string, std::size_t> wasAt;
        for (std::size_t i = 0; i < wasChildren.size(); ++i)
            if (before_[wasChildren[i]].id.empty() || !wasAt.emplace(before_[wasChildren[i]].id, i).second) return false;
        std::vector<std::size_t> from;
        for (const std::size_t child : isChildren) {
            const auto found = wasAt.find(after_[child].id);
            if (found == wasAt.end()) return false;
            from.push_back(found->second);
            wasAt.erase(found);
        }
        const std::vector<bool> kept = longestIncreasing(from);
        for (std::size_t i = 0; i < isChildren.size(); ++i) {
            const std::size_t source = wasChildren[from[i]];
            if (kept[i] ? !pair(source, isChildren[i]) : !addReach(before_[source], after_[isChildren[i]])) return false;
        }
        return true;
    }

    const std::vector<ViewPaint>& before_;
    const std::vector<ViewPaint>& after_;
    std::vector<std::size_t> beforeEnds_;
    std::vector<std::size_t> afterEnds_;
    std::vector<Rect> region_;
};

}  // namespace

std::optional<std::vector<Rect>> changedRegion(const std::vector<ViewPaint>& before,
                                               const std::vector<ViewPaint>& after) {
    return RegionPairing(before, after).region();
}

}  // namespace kestrune
