#pragma once

// A visual-effect node (NSVisualEffectView): a material behind the node's
// content, filling its frame. Its hit test answers the node itself: no
// descendant, such as a label over it, ever takes the pointer, and a press
// anywhere in it runs `onMouseDown` (on the press, as a view's mouseDown
// does, not on the release).

#include "Kestrune/Views/ViewMaterial.hpp"

#include <functional>

namespace kestrune {

struct ViewVisualEffect {
    ViewMaterial material = ViewMaterial::regular;
    enum class Blending { behindWindow, withinWindow };
    Blending blending = Blending::behindWindow;
    /// A press anywhere over the node.
    std::function<void()> onMouseDown;
};

}  // namespace kestrune
