/*
 * Builds the panel that offers desktops from state.dragGroups as drop targets during a window
 * drag. dragTargetPanel wraps the output of dragTargetGroups in a plate, and both take their width
 * limit from dragPanelMaxWidth, while dragPanelCompact chooses between short and full group
 * labels. The sizes come from measured frames and widths held in state, with fallbacks for when
 * these are not yet positive. The pills only display and publish their bounds; choosing a target
 * is done elsewhere by comparing points with frames.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/UX.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

ViewShape targetCapsule(std::optional<ViewColor> fill, std::optional<ViewColor> stroke = std::nullopt, double width = 0) {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    return shape;
}

// Written as a negated "greater than" so that a NaN size counts as empty too.
bool targetFrameEmpty(const Rect& r) { return !(r.width() > 0) || !(r.height() > 0); }

}  // namespace

// Space ids are used here because these desktops are grouped by display, and the pills are matched
// by space rather than by index.
std::string MinimapView::dragTargetPillID(SpaceId space) { return "drag-target-pill-" + std::to_string(space); }

// True means a label shows only the group's index. With a header 800 wide, 800 / 2 - 150 = 250, so
// pills 200 wide allow full labels and pills 260 wide force compact ones. An unmeasured header
// counts as compact.
bool MinimapView::dragPanelCompact() const {
    if (model.state().axis == Axis::vertical) return true;
    if (state.headerWidth <= 0) return true;
    return state.headerWidth / 2 - 150 < state.pillsContentWidth;
}

// The limit treats the panel as centred in the header: a is the room to the right of the middle, b
// the room to the left, and the smaller is doubled so that neither side overlaps. For a header of
// 800, pills of 200 and a zone starting at 540, a = 528 - 400 - 8 = 120, b = 400 - 200 - 8 = 192,
// and the width is 240.
double MinimapView::dragPanelMaxWidth() const {
    const double base = state.panelWidth - 24 <= 60 ? 60 : state.panelWidth - 24;
    if (model.state().axis == Axis::vertical) return base;
    const double h = state.headerWidth;
    if (h <= 0) return std::min(base, 340.0);
    double a = 162;
    // Holds the left edge of the leftmost zone that has a frame, less a gap of 12. Empty zones are
    // skipped, since their position would otherwise shrink the panel; with none left, a keeps its
    // preset value.
    std::optional<double> left;
    for (const Rect& zone : {state.floatZoneFrame, state.minimizeZoneFrame})
        if (!targetFrameEmpty(zone)) left = left ? std::min(*left, zone.minX() - 12) : zone.minX() - 12;
    if (left) a = *left - h / 2 - 8;
    const double b = h / 2 - state.pillsContentWidth - 8;
    const double e = 2 * std::min(a, b);
    // The lower bound is applied last, so it wins even when wide header pills make b, and with it
    // e, negative.
    return std::max(45.0, std::min({e, base, 340.0}));
}

ViewNode MinimapView::dragTargetPill(const MinimapDragTargets::Desktop& desktop) {
    // A negative count is treated as zero, so text, colour and background agree that the desktop
    // is empty.
    const std::int64_t count = std::max<std::int64_t>(0, desktop.windowCount);
    const ViewColor accentColour = environment.accent.current();
    ViewNode pill;
    pill.kind = ViewNode::Kind::hstack;
    pill.id = dragTargetPillID(desktop.spaceID);
    pill.minWidth = 14;
    pill.padding = {2, 5, 2, 5};
    pill.foreground = count > 0 ? UX::textSecondary : UX::textTertiary;
    std::vector<TextRun> runs{{std::to_string(desktop.number), 9.5, FontWeight::bold, 0, TextDesign::rounded}};
    if (count >= 1) runs.push_back({std::to_string(count), 6.5, FontWeight::semibold, 3.5, TextDesign::rounded});
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.text = ViewText{std::move(runs), std::nullopt};
    pill.children.push_back(std::move(text));
    if (count >= 1) pill.backgrounds = {targetCapsule(UX::white10)};
    pill.overlays = {targetCapsule(std::nullopt, UX::white14, 0.5)};
    // Compared as PillKey::Other, so one of the view's own desktops whose index equals this space
    // id cannot light up this pill.
    const bool target = state.dragPillHit == PillKey::Value{PillKey::Other{desktop.spaceID}};
    if (target) pill.overlays.push_back(targetCapsule(std::nullopt, accentColour, 2));
    pill.scale = target ? 1.12 : 1.0;
    if (!environment.reduceMotion) pill.scaleAnimation = UX::quickEaseOut;
    // The space id is the key under which dropTarget and dragPillHitChanged look up frames in
    // dragTargetFrames.
    pill.publishesBounds = std::pair<std::string, std::int64_t>(dragTargetPillBounds, static_cast<std::int64_t>(desktop.spaceID));
    return pill;
}

ViewNode MinimapView::dragTargetGroups() {
    const bool compact = dragPanelCompact();
    const double maxWidth = dragPanelMaxWidth();
    const double labelWidth = compact ? 12 : 90;
    const auto label = [&](const MinimapDragTargets::Group& group) {
        ViewNode text;
        text.kind = ViewNode::Kind::text;
        const std::string shown = compact ? std::to_string(group.index) : std::to_string(group.index) + " " + group.name;
        text.text = ViewText{{TextRun{shown, 8, FontWeight::semibold, 0, TextDesign::rounded}}, labelWidth};
        text.foreground = UX::textTertiary;
        // Trailing-aligned within its width.
        ViewNode frame;
        frame.kind = ViewNode::Kind::hstack;
        frame.maxWidth = labelWidth;
        // The leading spacer takes the slack and pushes the text to the trailing edge, which lines
        // labels up against their pills.
        ViewNode lead;
        lead.kind = ViewNode::Kind::spacer;
        frame.children.push_back(std::move(lead));
        frame.children.push_back(std::move(text));
        return frame;
    };
    // Estimates the width of all groups on one line, at 33 points per pill plus label and gap. Two
    // compact groups of three need 2 * (12 + 99 + 8) = 238 and fit in 240; with full labels they
    // need 394 and wrap.
    double needed = 0;
    for (const auto& group : state.dragGroups)
        needed += labelWidth + 33 * static_cast<double>(group.desktops.size()) + 8;

    ViewNode content;
    content.kind = ViewNode::Kind::vstack;
    content.id = "drag-target-groups";
    content.alignment = ViewNode::Alignment::topLeading;
    content.spacing = 2;
    if (needed <= maxWidth) {
        ViewNode line;
        line.kind = ViewNode::Kind::hstack;
        line.spacing = 8;
        for (const auto& group : state.dragGroups) {
            ViewNode row;
            row.kind = ViewNode::Kind::hstack;
            row.spacing = 3;
            row.children.push_back(label(group));
            for (const auto& desktop : group.desktops) row.children.push_back(dragTargetPill(desktop));
            line.children.push_back(std::move(row));
        }
        // Without groups the needed width is 0, so this branch runs and no empty line is added.
        if (!line.children.empty()) content.children.push_back(std::move(line));
    } else {
        const double fit = std::floor((maxWidth - 12) / 33);
        // At least one pill goes in each row, because a step of zero would never end the loop
        // below. A width of 240 gives floor(228 / 33) = 6 per row; the smallest width, 45, gives
        // 1.
        const std::size_t perRow = fit >= 2 ? static_cast<std::size_t>(fit) : 1;
        for (const auto& group : state.dragGroups) {
            // The test for start == 0 lets a group without desktops through once, so its label
            // still gets a row.
            for (std::size_t start = 0; start < group.desktops.size() || start == 0; start += perRow) {
                ViewNode row;
                row.kind = ViewNode::Kind::hstack;
                row.spacing = 3;
                if (start == 0) {
                    row.children.push_back(label(group));
                } else {
                    // Continuation rows have no label; this box takes its place and is as wide as
                    // a compact one.
                    ViewNode indent;
                    indent.kind = ViewNode::Kind::box;
                    indent.minWidth = 12;
                    row.children.push_back(std::move(indent));
                }
                const std::size_t end = std::min(group.desktops.size(), start + perRow);
                for (std::size_t i = start; i < end; ++i) row.children.push_back(dragTargetPill(group.desktops[i]));
                content.children.push_back(std::move(row));
                if (group.desktops.empty()) break;
            }
        }
    }
    // A scratchpad that hides its pill while empty would otherwise offer nothing to drop on, so
    // its pill is added here for the drag.
    const auto& scratchpad = model.scratchpad();
    if (scratchpad && scratchpad->hideWhenEmpty && scratchpad->windowCount <= 0)
        if (auto pill = scratchpadPill(false, true)) content.children.push_back(std::move(*pill));
    return content;
}

ViewNode MinimapView::dragTargetPanel() {
    ViewNode panel;
    panel.id = dragTargetStripID;
    panel.kind = ViewNode::Kind::vstack;
    panel.alignment = ViewNode::Alignment::topLeading;
    panel.spacing = 2;
    panel.padding = {3, 6, 3, 6};
    panel.maxWidth = dragPanelMaxWidth();
    ViewShape plate;
    plate.kind = ShapeKind::roundedRect;
    plate.cornerRadius = 9;
    plate.fill = UX::white10;
    panel.backgrounds = {plate};
    // The panel takes no pointer events itself; dropTarget finds its pills from their frames.
    panel.allowsHitTesting = false;
    panel.children.push_back(dragTargetGroups());
    return panel;
}

}  // namespace kestrune
