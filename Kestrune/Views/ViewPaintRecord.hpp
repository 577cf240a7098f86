#pragma once

// What a laid-out tree draws, node by node in drawing order: each node's
// frame and the paint it puts there (with the text colour it inherits), as it
// shows at that moment (its eased scale, shift and style), and where that
// paint reaches on the panel, kept apart from the tree so that the record of
// one draw can be compared with the next. Where two records differ is all a
// panel has to draw again: the old and new reach of each node whose paint
// changed, of its whole subtree when the change is one its children are drawn
// through (opacity, clip, scale, shift, order). Siblings drawn in another
// order pair by their ids; another shape of tree answers none: draw it all.

#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// Glyphs, antialiasing and strokes reach this far past a frame (points).
inline constexpr double paintMargin = 4;

/// What a node's own drawing may reach in its own space (before its scale
/// and shift): its frame and its path drawing, grown by `paintMargin`. Its
/// shadow is apart.
Rect ownInk(const PlacedNode& placed);
/// Where a node's shadow may paint, in the same space; null without one.
Rect shadowInk(const ViewNode& node, const Rect& frame);

/// What a tree shows while it animates: the renderer's presenters (empty:
/// each node's own values).
struct ViewPresented {
    ViewRenderer::ScaleOf scaleOf;
    ViewRenderer::ShiftOf shiftOf;
    ViewRenderer::StyleOf styleOf;
    /// A kept subtree that this answers still for is recorded as one entry.
    ViewRenderer::KeptStill keptStill;
};

struct ViewPaint {
    std::string id;
    ViewNode::Kind kind = ViewNode::Kind::hstack;
    std::size_t depth = 0;
    std::size_t children = 0;
    Rect frame;
    /// The text colour in effect: its own, else its parent's.
    ViewColor foreground;
    std::optional<ViewText> text;
    /// A visual effect's material and blending; none without one.
    std::optional<ViewMaterial> effectMaterial;
    ViewVisualEffect::Blending effectBlending = ViewVisualEffect::Blending::behindWindow;
    std::vector<ViewShape> backgrounds;
    std::vector<ViewShape> overlays;
    std::optional<ViewShape> clipShape;
    bool clipAliased = false;
    std::optional<ViewMask> mask;
    std::optional<ViewGradientMask> gradientMask;
    double opacity = 1;
    std::string symbol;
    double symbolSize = 0;
    FontWeight symbolWeight = FontWeight::regular;
    const void* image = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    double imageSaturation = 1;
    bool imageSmoothed = true;
    std::optional<ViewScaleOffset> contentTransform;
    double zIndex = 0;
    /// Its scale about its centre and its eased shift as shown.
    double scale = 1;
    double shift = 0;
    double shiftX = 0;
    double offsetX = 0;
    double offsetY = 0;
    std::optional<ViewShadow> shadow;
    std::optional<ViewPathList> paths;
    /// It animates a change of its style, scale or shift, or pops.
    bool animates = false;
    /// A kept subtree that nothing in animates, recorded whole by this one
    /// entry (its children are not listed): the same subtree at the same
    /// frame, with the same colour to inherit, paints the same. Held, so
    /// that no other subtree takes its address while the record is kept.
    std::shared_ptr<const ViewNode> kept;
    /// Where its own paint, and its subtree's, reach in the tree's
    /// coordinates (through every scale, shift and content transform above).
    Rect ink;
    Rect reach;
    friend bool operator==(const ViewPaint&, const ViewPaint&) = default;
};

/// Every node of the tree, parents before their children, as `shown` presents it.
std::vector<ViewPaint> paintRecord(const PlacedNode& root, const ViewPresented& shown = {});
/// The same into `out`, emptied first: its room is used again.
void paintRecord(const PlacedNode& root, const ViewPresented& shown, std::vector<ViewPaint>& out);

/// The rectangles (points, the tree's coordinates) that draw differently in
/// `after` than in `before`: where each node that changed reached and
/// reaches. Empty: nothing changed. None: another shape of tree, or a reach
/// that is not finite; everything is drawn again.
std::optional<std::vector<Rect>> changedRegion(const std::vector<ViewPaint>& before,
                                               const std::vector<ViewPaint>& after);

}  // namespace kestrune
