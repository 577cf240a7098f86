/*
 * Builds small view nodes for the switcher: the chips that name the keys usable right now, and the
 * symbol and text shown when no window was found. The model's state picks the chips, each of which
 * goes through the same chip builder, which in turn asks for one cap per key. The node builders
 * only assemble values, so a changed mode, rename or presentation shows once the hints are built
 * again.
 */
#include "Kestrune/SwitcherView/SwitcherView.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>

namespace kestrune {
namespace {

ViewShape keyHintPlate(double radius, ViewColor fill) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.continuousCorners = true;
    shape.fill = fill;
    return shape;
}

ViewShape keyHintBorder(double radius) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.continuousCorners = true;
    shape.stroke = UX::white14;
    shape.strokeWidth = 0.75;
    return shape;
}

ViewNode keyHintText(const std::string& text, double size, FontWeight weight, TextDesign design) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    ViewText line;
    line.runs = {TextRun{text, size, weight, 0, design}};
    node.text = std::move(line);
    return node;
}

}  // namespace

// Sorting comes before the cut, so the result does not depend on the order of the model's labels:
// "S", "A", "D" gives "A", "D". With no usable label the list is empty and the jump chip has text
// but no caps.
std::vector<std::string> SwitcherView::jumpHintKeys() const {
    std::vector<std::string> labels;
    for (const auto& [window, label] : model.jumpLabels())
        if (label != unavailableJumpLabel) labels.push_back(label);
    std::sort(labels.begin(), labels.end());
    if (labels.size() > 2) labels.resize(2);
    return labels;
}

std::vector<ViewNode> SwitcherView::keyHints() const {
    std::vector<ViewNode> hints;
    // A rename takes over the keys, so this returns before the usual chips: Return would otherwise
    // be offered as both "Save name" and "Switch".
    if (model.editingSpaceID()) {
        hints.push_back(keyHint({"↩"}, "Save name"));
        hints.push_back(keyHint({"esc"}, "Cancel rename"));
        return hints;
    }
    if (model.mode() == SwitcherJump::Mode::jump) hints.push_back(keyHint(jumpHintKeys(), "Jump by label"));
    hints.push_back(keyHint({"↩"}, "Switch"));
    hints.push_back(keyHint({"⇥", "↑↓"}, "Move"));
    if (model.presentation() == SwitcherPresentation::canvas) hints.push_back(keyHint({"⌘0"}, "Fit all"));
    return hints;
}

ViewNode SwitcherView::keyCap(const std::string& key) {
    ViewNode cap = keyHintText(key, 10, FontWeight::medium, TextDesign::monospaced);
    cap.id = "switcher-keycap-" + key;
    cap.padding = {3, 5, 3, 5};
    cap.backgrounds = {keyHintPlate(4, UX::white10)};
    cap.overlays = {keyHintBorder(4)};
    return cap;
}

// The label is part of the id, so labels must differ among chips shown together.
ViewNode SwitcherView::keyHint(const std::vector<std::string>& keys, const std::string& label) const {
    ViewNode chip;
    chip.id = "switcher-hint-" + label;
    chip.kind = ViewNode::Kind::hstack;
    chip.spacing = 5;
    chip.padding = {4, 7, 4, 7};
    for (const std::string& key : keys) {
        ViewNode cap = keyCap(key);
        // Replaces the id `keyCap` gave, which depends on the key alone. Under the "Switch" chip
        // the cap becomes "switcher-hint-Switch-↩", distinct from the same key in another chip.
        cap.id = chip.id + "-" + key;
        chip.children.push_back(std::move(cap));
    }
    ViewNode text = keyHintText(label, 10, FontWeight::regular, TextDesign::standard);
    text.foreground = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
    chip.children.push_back(std::move(text));
    chip.backgrounds = {keyHintPlate(6, withOpacity(UX::white10, 0.5))};
    chip.overlays = {keyHintBorder(6)};
    // Read as one element: its keys and its label together.
    std::string spoken;
    // For the keys "⇥" and "↑↓" with the label "Move" this gives "⇥ ↑↓ Move"; without keys it is
    // just the label.
    for (const std::string& key : keys) spoken += key + " ";
    chip.accessibility.label = spoken + label;
    chip.accessibility.childrenKept = false;
    return chip;
}

std::vector<ViewNode> SwitcherView::emptyStateContent() const {
    ViewNode symbol;
    symbol.id = "switcher-empty-symbol";
    symbol.kind = ViewNode::Kind::symbol;
    symbol.symbol = "macwindow.on.rectangle";
    symbol.symbolSize = 26;
    symbol.symbolWeight = FontWeight::regular;
    symbol.foreground = UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, osMajor));
    ViewNode text = keyHintText("No open windows found", 13, FontWeight::regular, TextDesign::standard);
    text.id = "switcher-empty-text";
    text.foreground = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
    return {std::move(symbol), std::move(text)};
}

}  // namespace kestrune
