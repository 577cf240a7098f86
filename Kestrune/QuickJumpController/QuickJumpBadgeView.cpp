/*
 * Turns a badge into nested view nodes: text inside a dark plate, and the plate inside a padded,
 * click-through wrapper. quickJumpBadgeView checks for a label before it calls
 * quickJumpBadgePlate, which needs one.
 */
#include "Kestrune/QuickJumpController/QuickJumpBadgeView.hpp"

#include <algorithm>

namespace kestrune {

// Dereferences the label unchecked, so a caller that skips quickJumpBadgeView must test
// isVisible() first.
ViewNode quickJumpBadgePlate(const QuickJumpBadge& badge, std::optional<double> maxWidth) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    ViewText label;
    label.runs = {TextRun{*badge.label, QuickJumpBadge::fontSize, FontWeight::bold, 0, TextDesign::monospaced}};
    // The limit covers both paddings on both sides, 2 * 2 + 2 * 3 = 10, even for a bare plate. A
    // maxWidth of 60 leaves 50 for the text, and one of 8 gives 0 rather than a negative width.
    if (maxWidth)
        label.maxWidth = std::max(0.0, *maxWidth - 2 * QuickJumpBadge::outerPadding - 2 * QuickJumpBadge::horizontalPadding);
    text.text = std::move(label);
    text.foreground = ViewColor{1, 1, 1, 1};
    ViewNode plate;
    plate.kind = ViewNode::Kind::hstack;
    plate.padding = {QuickJumpBadge::verticalPadding, QuickJumpBadge::horizontalPadding, QuickJumpBadge::verticalPadding,
                     QuickJumpBadge::horizontalPadding};
    ViewShape back;
    back.kind = ShapeKind::roundedRect;
    back.cornerRadius = QuickJumpBadge::cornerRadius;
    back.fill = ViewColor{0, 0, 0, QuickJumpBadge::backgroundOpacity};
    plate.backgrounds = {back};
    plate.accessibility.label = badge.accessibilityLabel().value_or("");
    plate.accessibility.identifier = badge.accessibilityIdentifier().value_or("");
    plate.children.push_back(std::move(text));
    return plate;
}

std::optional<ViewNode> quickJumpBadgeView(const QuickJumpBadge& badge, std::optional<double> maxWidth) {
    if (!badge.isVisible()) return std::nullopt;
    ViewNode plate = quickJumpBadgePlate(badge, maxWidth);
    ViewNode padded;
    padded.kind = ViewNode::Kind::hstack;
    padded.padding = {QuickJumpBadge::outerPadding, QuickJumpBadge::outerPadding, QuickJumpBadge::outerPadding,
                      QuickJumpBadge::outerPadding};
    padded.allowsHitTesting = false;
    padded.children.push_back(std::move(plate));
    return padded;
}

}  // namespace kestrune
