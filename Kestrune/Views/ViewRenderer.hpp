#pragma once

// Draws a placed view tree with Cairo: each node's backgrounds, its text, its
// children, then its overlays, under its opacity and its scale around its
// centre.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace kestrune {

class ViewGroupCache;
class ViewRenderBands;

/// What a node's shapes and opacity show now, while they ease to new values.
struct ViewStyle {
    std::vector<ViewShape> backgrounds;
    std::vector<ViewShape> overlays;
    double opacity = 1;
    friend bool operator==(const ViewStyle&, const ViewStyle&) = default;
};

struct ViewRenderer {
    /// The scale a node shows now (an animation may be under way); the node's own when absent.
    using ScaleOf = std::function<double(const ViewNode&)>;
    /// How far along x a node draws from its frame now (an eased shift); 0 when absent.
    using ShiftOf = std::function<double(const ViewNode&)>;
    /// The shapes and opacity a node shows now; none: its own.
    using StyleOf = std::function<std::optional<ViewStyle>(const ViewNode&)>;
    /// Whether a kept subtree shows every node's own values now (nothing in
    /// it animates), so that it paints as it did wherever it was drawn at
    /// the same frame; absent: never assumed.
    using KeptStill = std::function<bool(const PlacedNode&)>;
    /// Clears the surface and draws the tree at the surface's scale. With
    /// `bands`, the surface is drawn in its bands of rows side by side, the
    /// same pixels (their cuts clear of images, fewer bands where none is
    /// clear); the presenters are then asked here, never by the bands' threads.
    static void render(ViewSurface& surface, const PlacedNode& root, const TextSystem& text,
                       const ScaleOf& scaleOf = {}, const ShiftOf& shiftOf = {}, const StyleOf& styleOf = {},
                       ViewRenderBands* bands = nullptr);
    /// Draws the tree into `cr`, whose user space is the tree's points, over
    /// what `cr` already holds, within its clip. With `groups`, translucent
    /// subtrees' pictures are kept there, and a redraw (`ViewSurface::redraw`,
    /// of a part or of the whole surface) composites those that still paint
    /// the same from them.
    static void draw(cairo_t* cr, const PlacedNode& root, const TextSystem& text, const ScaleOf& scaleOf = {},
                     const ShiftOf& shiftOf = {}, const StyleOf& styleOf = {}, ViewGroupCache* groups = nullptr,
                     const KeptStill& keptStill = {});
};

}  // namespace kestrune
