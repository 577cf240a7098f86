#pragma once

// Sizes and places a view tree. A stack gives each child its ideal size; a
// node that fills the width takes the width offered to it; a grid fits as
// many columns of its minimum width as the width offered allows.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <optional>

namespace kestrune {

struct ViewLayout {
    /// The node's size; `offeredWidth`: the width its parent offers, none for its ideal size.
    static Size measure(const ViewNode& node, std::optional<double> offeredWidth, const TextSystem& text);
    /// Places the node and its children in `frame`.
    static PlacedNode place(const ViewNode& node, Rect frame, const TextSystem& text);
    /// Lays out the tree at its ideal size with the top-left corner at (0, 0),
    /// or across `width` when given.
    static PlacedNode layout(const ViewNode& root, std::optional<double> width, const TextSystem& text);
    /// The size a root takes under a proposal, on no host and shown nowhere:
    /// measured at the proposed width, its height at most the proposed one.
    static Size fittedSize(const ViewNode& root, Size proposal, const TextSystem& text);
    /// Frames that nodes publish, merged up the tree (a later sibling wins a key).
    static ViewPreferences preferences(const PlacedNode& root);

private:
    /// `measure` without the sizes a layout under way already measured.
    static Size measureAnew(const ViewNode& node, std::optional<double> offeredWidth, const TextSystem& text);
};

}  // namespace kestrune
