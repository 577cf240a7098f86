#pragma once

// A visual-effect node (NSVisualEffectView): a material behind the node's
// content. There is no blur here, so the material is drawn as a flat fill of
// the node's frame; nothing reads the blur back. Its hit test answers the
// node itself: no descendant, such as a label over it, ever takes the
// pointer, and a press anywhere in it runs `onMouseDown` (on the press, as
// a view's mouseDown does, not on the release).

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <cstdint>
#include <functional>

typedef struct _cairo cairo_t;

namespace kestrune {

struct ViewVisualEffect {
    /// NSVisualEffectView.Material's raw value (15: full-screen interface).
    std::int64_t material = 0;
    enum class Blending { behindWindow, withinWindow };
    Blending blending = Blending::behindWindow;
    /// The material as drawn here.
    SRGBColor fill;
    /// A press anywhere over the node.
    std::function<void()> onMouseDown;

    /// The fill over `frame`, in the context's user space.
    static void draw(cairo_t* cr, const ViewVisualEffect& effect, const Rect& frame);
};

}  // namespace kestrune
