/*
 * Builds the badge as nested view nodes: bold text in an 18-point square, set in a 22-point frame
 * that carries the help and spoken label. The overload for titles derives count, help and label
 * from the list and hands them to the other. Nothing is kept between calls.
 */
#include "Kestrune/MinimapView/MinimapOverflowBadge.hpp"

#include "Kestrune/Views/UX.hpp"

#include <algorithm>

namespace kestrune {

ViewNode MinimapOverflowBadge::make(std::int64_t count, const std::string& help, const std::string& label) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    // Clamped at zero, so a count of -2 reads "+0".
    text.text = ViewText{{TextRun{"+" + std::to_string(std::max<std::int64_t>(0, count)), 9, FontWeight::bold, 0,
                                  TextDesign::rounded}},
                         std::nullopt};
    ViewNode square;
    square.kind = ViewNode::Kind::zstack;
    square.fixedWidth = 18;
    square.fixedHeight = 18;
    ViewShape plate;
    plate.kind = ShapeKind::roundedRect;
    plate.cornerRadius = 4;
    plate.fill = UX::white10;
    // Copied from the plate, so the outline keeps its shape and corner radius when the fill is
    // dropped.
    ViewShape border = plate;
    border.fill.reset();
    border.stroke = UX::white14;
    border.strokeWidth = 0.5;
    square.backgrounds = {plate};
    square.overlays = {border};
    square.children.push_back(std::move(text));
    ViewNode badge;
    badge.kind = ViewNode::Kind::zstack;
    badge.fixedWidth = 22;
    badge.fixedHeight = 22;
    badge.foreground = UX::textSecondary;
    badge.helpText = help;
    badge.accessibility.label = label;
    badge.accessibility.childrenKept = false;
    badge.children.push_back(std::move(square));
    return badge;
}

std::string MinimapOverflowBadge::joined(const std::vector<std::string>& titles) {
    std::string out;
    // The separator goes before a title once there is text: "A" and "B" give "A, B".
    for (const auto& title : titles) out += (out.empty() ? "" : ", ") + title;
    return out;
}

ViewNode MinimapOverflowBadge::make(const std::vector<std::string>& titles) {
    const auto count = static_cast<std::int64_t>(titles.size());
    return make(count, joined(titles), std::to_string(count) + " more windows");
}

}  // namespace kestrune
