#pragma once

// Sizes and places a view tree. A stack gives each child its ideal size; a
// node that fills the width takes the width offered to it; a grid fits as
// many columns of its minimum width as the width offered allows.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrune {

struct ViewLayout {
    /// What a host keeps from one of its layouts to the next (ViewHost).
    class Retained;
    /// How far out of a scroll view's sight a kept subtree lies before a
    /// host's layout leaves it unplaced: what draws past its frame (glyphs, a
    /// focus ring, a small shadow) still shows.
    static constexpr double sightMargin = 64;

    /// The node's size; `offeredWidth`: the width its parent offers, none for its ideal size.
    static Size measure(const ViewNode& node, std::optional<double> offeredWidth, const TextSystem& text);
    /// Places the node and its children in `frame`.
    static PlacedNode place(const ViewNode& node, Rect frame, const TextSystem& text);
    /// Lays out the tree at its ideal size with the top-left corner at (0, 0),
    /// or across `width` when given.
    static PlacedNode layout(const ViewNode& root, std::optional<double> width, const TextSystem& text);
    /// The same for a host that keeps `retained` between its layouts: a kept
    /// subtree is measured once per width while it is handed in again, and
    /// one that lies out of sight of the clipping vertical scroll view
    /// holding it, by more than `sightMargin`, is left unplaced
    /// (`PlacedNode::deferred`) when nothing a host reads from the tree
    /// alone (published frames, hover tracking, a focus or key role asked
    /// for, a look that eases or ticks) lies in it.
    static PlacedNode layout(const ViewNode& root, std::optional<double> width, const TextSystem& text, Retained& retained);
    /// A node such a layout left unplaced, placed at its frame with all it holds.
    static PlacedNode placeDeferred(const PlacedNode& deferred, const TextSystem& text);
    /// The size a root takes under a proposal, on no host and shown nowhere:
    /// measured at the proposed width, its height at most the proposed one.
    static Size fittedSize(const ViewNode& root, Size proposal, const TextSystem& text);
    /// Frames that nodes publish, merged up the tree (a later sibling wins a key).
    static ViewPreferences preferences(const PlacedNode& root);

private:
    /// `measure` without the sizes a layout under way already measured.
    static Size measureAnew(const ViewNode& node, std::optional<double> offeredWidth, const TextSystem& text);
    /// `place`, leaving out of sight what a host's layout may leave unplaced:
    /// `sight` is the span of y the clipping scroll views around it show.
    static PlacedNode placeIn(const ViewNode& node, Rect frame, const TextSystem& text,
                              std::optional<std::pair<double, double>> sight);
};

class ViewLayout::Retained {
public:
    /// How many kept subtrees the last layout left unplaced.
    std::size_t unplaced() const { return unplaced_; }
    /// The tree the last layout gave, as its host kept it, handed back before
    /// the next layout: a kept subtree placed again at the same frame and in
    /// the same sight is taken from it, not placed anew.
    void handBack(PlacedNode&& tree) {
        previous_ = std::move(tree);
        handedBack_ = true;
    }

private:
    friend struct ViewLayout;
    /// The widths a kept subtree's sizes are kept at, at most.
    static constexpr std::size_t keptWidths = 8;
    struct Entry {
        /// Held, so that no other subtree takes its address while it is kept here.
        std::shared_ptr<const ViewNode> subtree;
        /// Its sizes by the bits of the width offered.
        std::vector<std::pair<std::uint64_t, Size>> sizes;
        /// Whether it may be left unplaced out of sight; none: not asked yet.
        std::optional<bool> deferrable;
        std::uint64_t used = 0;
        /// Where the last layout placed it whole, in which sight, and how
        /// many subtrees inside it that left unplaced; `placed`: its placed
        /// subtree in the tree that layout gave.
        std::optional<Rect> frame;
        std::optional<std::pair<double, double>> sight;
        std::size_t unplacedInside = 0;
        PlacedNode* placed = nullptr;
    };
    Entry& entry(const std::shared_ptr<const ViewNode>& subtree);
    /// Forgets the subtrees this layout did not hand in.
    void sweep();
    /// Notes where the kept subtrees lie in the tree this layout gave.
    void notePlaced(PlacedNode& placed);

    std::unordered_map<const ViewNode*, Entry> entries_;
    /// The last layout's tree while a layout runs, when its host handed it back.
    PlacedNode previous_;
    bool handedBack_ = false;
    std::uint64_t generation_ = 0;
    std::size_t unplaced_ = 0;
};

}  // namespace kestrune
