/*
 * Builds a label's text node and, when there is a symbol, puts both in a row that carries the
 * label's colour, leaving the accessibility data on the text.
 */
#include "Kestrune/Views/ViewLabel.hpp"

#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <algorithm>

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
    // The symbol is allotted `size` of the width, and 6 matches the row's spacing below, so the
    // two change together: 200 wide at size 13 leaves 181 for the text.
    const double room = symbol.empty() ? width : std::max(0.0, width - size - 6);
    // Pasted or read text may be anything; the label shows it as valid UTF-8.
    label.text = ViewText{{TextRun{Graphemes::validUTF8(text), size, weight}}, room, true, lineLimit};
    label.foreground = tint.value_or(colourOf(colour));
    label.fixedWidth = room;
    label.accessibility.identifier = id;
    // Taken from the run, so assistive software gets the same valid UTF-8 that is shown.
    label.accessibility.label = label.text->runs.front().text;
    label.accessibility.value = accessibilityValue;
    label.accessibility.traits = {AccessibilityTrait::staticText};
    label.accessibility.role = "AXStaticText";
    if (symbol.empty()) return label;

    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = id + ".symbol";
    mark.symbol = symbol;
    mark.symbolSize = size;
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id + ".row";
    row.spacing = 6;
    row.alignsFirstBaseline = true;
    // Copied before the label is moved into the row.
    row.foreground = label.foreground;
    row.children.push_back(std::move(mark));
    row.children.push_back(std::move(label));
    return row;
}

}  // namespace kestrune
