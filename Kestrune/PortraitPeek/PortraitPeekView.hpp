#pragma once

// What one portrait peek panel draws over a parked window's sliver: the part
// of the window's full picture that falls inside the sliver, or the window
// background and its title when there is no usable picture, dimmed like the
// limelight dims, with a caption; a click or an Accessibility press selects
// the window. A value: `build()` gives its tree.

#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Workspace/Image.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct PortraitPeekView {
    static constexpr const char* caption = "Preview · Click to focus";
    static constexpr double dimFactor = 0.92;

    /// The panel's size: the sliver's.
    Size size;
    /// The window's full picture; none when only the title is drawn.
    std::optional<Image> image;
    /// Where the whole window's picture lies in the view (origin bottom left).
    Rect logicalRect;
    /// The caption used when there is no image.
    std::string title;
    /// The dim's alpha over the whole view.
    double dim = 0;

    /// The dim of an explicit "limelight.intensity": 0.92 × min(it, 1); none
    /// or a value that is not finite: no dim.
    static double dimFor(std::optional<double> intensity);
    /// The Accessibility label: the title, then ". Preview. Click to focus.".
    std::string accessibilityLabel() const;
    /// The tree; `select` runs on a click and an Accessibility press, and
    /// `images` keeps the picture's converted pixels between builds.
    ViewNode build(ViewImageCache& images, std::function<void()> select) const;

    /// The inputs the tree is built from (a picture by its pixels' identity).
    friend bool operator==(const PortraitPeekView& a, const PortraitPeekView& b) {
        const bool sameImage = a.image.has_value() == b.image.has_value() &&
                               (!a.image || (a.image->pixels == b.image->pixels && a.image->size == b.image->size));
        return sameImage && a.size == b.size && a.logicalRect == b.logicalRect && a.title == b.title && a.dim == b.dim;
    }
};

}  // namespace kestrune
