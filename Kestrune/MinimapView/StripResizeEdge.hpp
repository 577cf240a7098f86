#pragma once

// The resize handles on a minimap tile's ends: a band across one edge that
// shows a hint while hovered or dragged, sets the resize pointer, and turns a
// drag into a resize, or, when a resize may not start, passes the whole drag
// on as a chord drag of the strip. The handle's own state (hovered, resizing,
// passing through) outlives rebuilds in a `State` its owner keeps per handle.
// Main thread.

#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

struct StripResizeEdge {
    bool horizontal = true;
    bool leading = false;
    /// The sensitive band's thickness across the edge.
    double hotzone = 0;
    /// The visible hint's thickness inside the band; none: the whole band.
    std::optional<double> hintThickness;
    /// Whether a resize may start now; none: always.
    std::function<bool()> canBegin;
    std::function<void()> onChordChanged;
    std::function<void()> onChordEnded;
    /// The drag's translation along the strip.
    std::function<void(double)> onChanged;
    std::function<void(double)> onEnded;
    std::function<void(bool)> onHoverChange;
    /// The drag was cancelled (its handle left the panel, or the panel was
    /// hidden) after the hover end, if any, was told; no end comes.
    std::function<void()> onCancelled;

    struct State {
        bool hot = false;
        bool dragging = false;
        bool stripDragging = false;
        /// The last owner's hover callback, told by `sweep` when the
        /// handle leaves while only hovered.
        std::function<void(bool)> hover;
        /// Asked for since the last sweep; still held by its `States`.
        bool used = false;
        bool held = true;
    };

    /// The handles' states by node id; those not asked for since the last
    /// `sweep` are dropped by it, a hovered one that no drag holds after its
    /// hover end (the panel tells none to a node that left it).
    class States {
    public:
        std::shared_ptr<State> at(const std::string& id);
        /// Asks again for a state `at` gave, without looking its id up;
        /// false when a sweep has dropped it since (`at` then makes another).
        bool reuse(State& state);
        void sweep();

    private:
        std::map<std::string, std::shared_ptr<State>> states_;
    };

    /// The band as node `id`, with its handlers, before it is placed: built
    /// once, it may be placed again over content of another size.
    struct Band {
        ViewNode node;
        bool horizontal = true;
        bool leading = false;
        double thickness = 0;
        /// `content`, `size` large, with the band over its edge.
        ViewNode over(ViewNode content, Size size) const& { return Band(*this).over(std::move(content), size); }
        ViewNode over(ViewNode content, Size size) &&;
        /// The same with the band a kept subtree placed over the edge: placed
        /// again over content of another size, it is not copied.
        ViewNode overKept(ViewNode content, Size size);
        /// The band's node once handed in kept (`node` is then moved into it).
        std::shared_ptr<const ViewNode> kept;
        /// Where the band lies over content `size` large.
        Rect frameIn(Size size) const;
    };
    Band band(const std::string& id, std::shared_ptr<State> state) const;

    /// `content`, `size` large, with the band over its edge as node `id`.
    ViewNode apply(ViewNode content, Size size, const std::string& id, std::shared_ptr<State> state) const {
        return band(id, std::move(state)).over(std::move(content), size);
    }

    /// The band's fill opacity for a state.
    static double hintOpacity(const State& state);
};

/// Handles on both ends of a strip tile: the trailing one, then the leading one over it.
struct StripResizeEdges {
    bool horizontal = true;
    double hotzone = 0;
    std::function<bool()> canBegin;
    std::function<void()> onChordChanged;
    std::function<void()> onChordEnded;
    /// The translation, and whether it is the leading edge's.
    std::function<void(double, bool)> onChanged;
    std::function<void()> onEnded;
    std::function<void(bool)> onHoverChange;
    /// Passed to both edges.
    std::function<void()> onCancelled;

    /// Both bands, built once: placed again over content of another size
    /// (a tile's new height), they keep their handlers and states.
    struct Bands {
        StripResizeEdge::Band trailing;
        StripResizeEdge::Band leading;
        ViewNode over(ViewNode content, Size size) const& {
            return leading.over(trailing.over(std::move(content), size), size);
        }
        ViewNode over(ViewNode content, Size size) && {
            return std::move(leading).over(std::move(trailing).over(std::move(content), size), size);
        }
        ViewNode overKept(ViewNode content, Size size) {
            return leading.overKept(trailing.overKept(std::move(content), size), size);
        }
    };
    /// The bands are nodes `id` + "-trailing" and `id` + "-leading".
    Bands bands(const std::string& id, StripResizeEdge::States& states) const;
    ViewNode apply(ViewNode content, Size size, const std::string& id, StripResizeEdge::States& states) const {
        return bands(id, states).over(std::move(content), size);
    }
};

}  // namespace kestrune
