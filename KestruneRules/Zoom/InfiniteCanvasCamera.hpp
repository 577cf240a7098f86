#pragma once

// The camera arithmetic of the zoomable, pannable board views (the infinite
// canvas, the switcher's board): a plain board from (0, 0) to its size, no
// unfolding, zoom allowed above the real size. The camera is the zoom
// overview's, with the same mapping. Every function that returns a camera
// clamps it last.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Geometry/Vector.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"

namespace kestrune {

struct InfiniteCanvasCamera {
    using Camera = ZoomOverview::Camera;

    static constexpr double maxScale = 2;
    /// The user may always zoom out to this scale, further when the fit scale is smaller.
    static constexpr double zoomedOutScale = 0.5;
    /// Around the board when fitting, and inside the visible frame when revealing.
    static constexpr double margin = 32;

    /// The largest scale, at most 1, at which the board fits inside the margin;
    /// 1 for a board without area or a frame with no room.
    static double fitScale(Size board, const Rect& visible);
    /// Between min(fit scale, `zoomedOutScale`) and `maxScale`; NaN gives the lower bound.
    static double clampScale(double scale, Size board, const Rect& visible);
    /// Keeps a quarter of the view, or the whole board when it is smaller on
    /// screen, covered by the board on each axis; a non-finite origin is brought inside.
    static Camera clamp(const Camera& camera, Size board, const Rect& visible);
    /// The origin comes from the given scale before the scale is clamped.
    static Camera centered(const Rect& on, double scale, Size board, const Rect& visible);
    /// The whole board centred at the fit scale.
    static Camera fit(Size board, const Rect& visible);
    /// A coordinate the vector would move by a non-finite amount stays where it is.
    static Camera pan(const Camera& camera, Vector by, Size board, const Rect& visible);
    /// The board point under `about` stays there at the clamped scale.
    static Camera zoom(const Camera& camera, Point about, double by, Size board, const Rect& visible);
    /// The smallest pan that brings the rectangle inside the visible frame less the
    /// margin, or centres it on an axis where it cannot fit.
    static Camera reveal(const Rect& rect, const Camera& camera, Size board, const Rect& visible);
};

}  // namespace kestrune
