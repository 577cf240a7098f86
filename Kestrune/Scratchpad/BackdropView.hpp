#pragma once

// The backdrop panel's content: a visual-effect view of the full-screen
// material filling the panel, a black layer at 0.3 alpha over it, and over
// that the empty state, "Scratchpad is empty" over "Click anywhere to
// close.", centred, while the shelf has no member. The visual-effect view
// answers every hit itself, so a press anywhere, on the labels too, runs
// `onClick`; the first press on the inactive panel acts.

#include "Kestrune/Views/ViewNode.hpp"

#include <functional>

namespace kestrune {

class BackdropView {
public:
    static constexpr ViewColor dimFill{0, 0, 0, 0.3};
    static constexpr ViewColor labelColour{1, 1, 1, 0.85};
    static constexpr const char* emptyTitle = "Scratchpad is empty";
    static constexpr const char* emptyHint = "Click anywhere to close.";

    /// Nil until the backdrop sets it.
    std::function<void()> onClick;
    /// acceptsFirstMouse: the first click on the inactive panel is not swallowed.
    static bool acceptsFirstMouse() { return true; }

    /// The tree for a panel of `size`, the empty state shown unless hidden.
    ViewNode build(Size size, bool emptyStateHidden) const;
};

}  // namespace kestrune
