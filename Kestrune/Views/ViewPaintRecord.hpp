#pragma once

// What a laid-out tree draws, node by node in drawing order: each node's
// frame and the paint it puts there (with the text colour it inherits), kept
// apart from the tree so that the record of one build can be compared with
// the next. Where two records differ is all a panel has to draw again after a
// rebuild. A change the frames cannot bound (another shape of tree, a shadow,
// a scale or a shift, the node's own path drawing) answers none: draw it all.

#include "Kestrune/Views/ViewNode.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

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
    /// What moves or grows its drawing past its frame, or cannot be compared.
    double scale = 1;
    double shiftX = 0;
    double offsetX = 0;
    double offsetY = 0;
    bool shadow = false;
    bool paths = false;
    /// It animates a change of its style, scale or shift, or pops.
    bool animates = false;
    friend bool operator==(const ViewPaint&, const ViewPaint&) = default;
};

/// Every node of the tree, parents before their children.
std::vector<ViewPaint> paintRecord(const PlacedNode& root);

/// The rectangles (points, the tree's coordinates) that draw differently in
/// `after` than in `before`: both frames of each node that changed, grown by
/// a margin for strokes and glyphs just past a frame. Empty: nothing changed.
/// None: the change cannot be bounded so; everything is drawn again.
std::optional<std::vector<Rect>> changedRegion(const std::vector<ViewPaint>& before,
                                               const std::vector<ViewPaint>& after);

}  // namespace kestrune
