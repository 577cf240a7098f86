#pragma once

// The ring's view: a shape layer that strokes one rounded rectangle, and the
// record of its last drawing, so that a drawing with unchanged input touches
// nothing. The layer is a small value (`BorderShape`) drawn by `draw` into
// its panel's content; whatever the stroke puts outside the bounds is cut.
// Coordinates are the view's own, bottom-left like the platform's. Main
// thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <cstdint>
#include <functional>
#include <optional>

typedef struct _cairo cairo_t;

namespace kestrune {

/// The shape layer: its frame, the rounded-rectangle path with its corner
/// size, the stroke, the line width; filled clear with round joins, masked
/// to its bounds, never implicitly animated.
struct BorderShape {
    Rect frame;
    /// None: no path, nothing drawn.
    std::optional<Rect> path;
    double cornerSize = 0;
    std::optional<SRGBColor> stroke;
    double lineWidth = 0;
    bool fillClear = true;
    bool lineJoinRound = true;
    bool masksToBounds = true;
    /// The last change was made inside a transaction that disabled implicit animations.
    bool animationsDisabled = true;
    friend bool operator==(const BorderShape&, const BorderShape&) = default;
};

class BorderView {
public:
    explicit BorderView(Rect frame = Rect::zero());

    /// The view's bounds size; the panel keeps it at its frame's size.
    Size bounds() const { return bounds_; }
    void setBounds(Size size) { bounds_ = size; }

    /// Makes the ring show exactly this rectangle (view coordinates), width,
    /// corner radius (at most half the shorter side) and colour.
    void render(const SRGBColor& color, double width, double radius, const Rect& windowRect);

    const BorderShape& shape() const { return shape_; }
    /// How often the layer was changed: a drawing skipped leaves it as it was.
    std::uint64_t layerChanges() const { return layerChanges_; }
    /// Runs after each change of the layer (the panel draws again).
    std::function<void()> onChange;

    /// Strokes the layer into `cr`, whose user space is the view's points
    /// from its top-left corner.
    void draw(cairo_t* cr) const;

    std::optional<Size> lastSize;
    std::optional<Rect> lastWindowRect;
    double lastWidth = 0;
    double lastRadius = 0;
    std::optional<SRGBColor> lastStroke;

private:
    void changed();

    Size bounds_;
    BorderShape shape_;
    std::uint64_t layerChanges_ = 0;
};

}  // namespace kestrune
