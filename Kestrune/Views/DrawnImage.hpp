#pragma once

// An image made by a drawing handler (NSImage(size:flipped:drawingHandler:)):
// its size in points, whether it is a template (drawn as a mask in the
// colour of where it shows, as the menu bar tints its items), its
// accessibility description, and the handler, which draws it into a
// rectangle of a graphics context each time it is drawn. Shared and never
// changed once made.

#include "Kestrune/Views/GraphicsContext.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrune {

struct DrawnImage {
    /// Draws the image into the rectangle (the image's own size, from its
    /// origin, y up unless `flipped`); answers whether it drew.
    using Handler = std::function<bool(GraphicsContext& context, const Rect& destination)>;

    Size size;
    bool flipped = false;
    bool isTemplate = false;
    std::string accessibilityDescription;
    Handler handler;

    static std::shared_ptr<const DrawnImage> make(Size size, bool flipped, bool isTemplate, std::string description,
                                                  Handler handler) {
        return std::make_shared<const DrawnImage>(
            DrawnImage{size, flipped, isTemplate, std::move(description), std::move(handler)});
    }
};

}  // namespace kestrune
