#include "Kestrune/Views/ViewLabel.hpp"

#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

namespace kestrune {

ViewColor ViewLabel::colourOf(LabelColour colour) {
    switch (colour) {
        case LabelColour::primary: return UX::textPrimary;
        case LabelColour::secondary: return UX::textSecondary;
        case LabelColour::tertiary: return UX::textTertiary;
        case LabelColour::red: return ViewColor{1, 0.27, 0.23, 1};
    }
    return UX::textPrimary;
}

ViewNode ViewLabel::node() const {
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.id = id;
    // Pasted or read text may be anything; the label shows it as valid UTF-8.
    label.text = ViewText{{TextRun{Graphemes::validUTF8(text), size, weight}}, width, true, lineLimit};
    label.foreground = colourOf(colour);
    label.fixedWidth = width;
    label.accessibility.identifier = id;
    label.accessibility.label = label.text->runs.front().text;
    label.accessibility.value = accessibilityValue;
    label.accessibility.traits = {AccessibilityTrait::staticText};
    return label;
}

}  // namespace kestrune
