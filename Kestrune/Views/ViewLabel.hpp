#pragma once

// A label of the system font that wraps to a width, at most `lineLimit`
// lines, in one of the label colours of a dark panel or a colour of its
// own, with a symbol before it when it has one. Its text stays whole in the
// tree; what does not fit is cut by the layout, with an ellipsis.

#include "Kestrune/Views/ViewNode.hpp"

#include <optional>
#include <string>

namespace kestrune {

enum class LabelColour { primary, secondary, tertiary, red };

struct ViewLabel {
    std::string id = {};
    std::string text = {};
    double size = 13;
    FontWeight weight = FontWeight::regular;
    LabelColour colour = LabelColour::primary;
    double width = 0;
    std::optional<int> lineLimit = {};
    /// Read by assistive software as the label's value.
    std::string accessibilityValue = {};
    /// A symbol (ViewSymbols) before the text, in the same colour.
    std::string symbol = {};
    /// A colour of the owner's in place of `colour`.
    std::optional<ViewColor> tint = {};

    static ViewColor colourOf(LabelColour colour);
    ViewNode node() const;
};

}  // namespace kestrune
