/*
 * Turns the meter's text into a tree of view nodes: one text node a line, stacked inside a
 * fixed-size card. Nothing is kept between builds, so the tree depends on the text alone.
 */
#include "Kestrune/Diagnostics/FrameMeterHUDView.hpp"

#include "Kestrune/Views/UX.hpp"

#include <string>
#include <string_view>

namespace kestrune {

namespace {

constexpr double meterHUDInsetX = 10;
constexpr double meterHUDInsetY = 6;

}  // namespace

ViewNode FrameMeterHUDView::build() const {
    // The text's lines, four at most, each a line of its own from the leading edge.
    ViewNode lines;
    lines.kind = ViewNode::Kind::vstack;
    lines.id = "frame-meter.text";
    lines.alignment = ViewNode::Alignment::topLeading;
    // Carries the whole text, including lines past the fourth that aren't drawn.
    lines.accessibility.label = text;
    std::string_view rest = text;
    for (int line = 0; line < 4 && (line == 0 || !rest.empty()); ++line) {
        const std::size_t feed = rest.find('\n');
        ViewNode label;
        label.kind = ViewNode::Kind::text;
        label.id = "frame-meter.line" + std::to_string(line);
        TextRun run{std::string(rest.substr(0, feed)), 11, FontWeight::medium, 0};
        run.design = TextDesign::monospaced;
        // The card's width less both side insets: 390 - 20 = 370.
        label.text = ViewText{{run}, width - 2 * meterHUDInsetX};
        label.foreground = UX::white;
        lines.children.push_back(std::move(label));
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    }

    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.id = "frame-meter";
    card.alignment = ViewNode::Alignment::topLeading;
    card.fixedWidth = width;
    card.fixedHeight = height;
    card.padding = {meterHUDInsetY, meterHUDInsetX, meterHUDInsetY, meterHUDInsetX};
    card.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 8, ViewColor{0, 0, 0, 0.72}, std::nullopt, 0, {}});
    card.allowsHitTesting = false;
    card.children.push_back(std::move(lines));
    return card;
}

}  // namespace kestrune
