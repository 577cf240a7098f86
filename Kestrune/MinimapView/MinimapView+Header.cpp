/*
 * Builds the minimap's header as a tree of ViewNode values from the model's state at the moment of
 * the call: one row for the horizontal axis, a column for the vertical one. Small builders make
 * the buttons, the title, the badge and the icon area, and the two header methods arrange them.
 * Several nodes publish their bounds under keys; headerPreferencesChanged stores those measures,
 * and a later build reads them for the pill area's greatest width and for whether the title is
 * shown. Button taps leave through the model's optional callbacks.
 */
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/UX.hpp"

namespace kestrune {

namespace {

// Fill and stroke are independent. A nullopt fill with a stroke gives a bare ring, as in the
// buttons' and the badge's overlays; leaving out the last two arguments gives a plate without an
// outline.
ViewShape headerShape(ShapeKind kind, std::optional<ViewColor> fill, std::optional<ViewColor> stroke = std::nullopt,
                      double width = 0) {
    ViewShape shape;
    shape.kind = kind;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    return shape;
}

/// The three buttons' shape: a symbol in a W × W circle that alone takes the click.
ViewNode circleButton(const std::string& id, const std::string& symbol, double size, double diameter,
                      std::function<void()> action, std::string help) {
    ViewNode glyph;
    glyph.kind = ViewNode::Kind::symbol;
    glyph.symbol = symbol;
    glyph.symbolSize = size;
    ViewNode button;
    button.kind = ViewNode::Kind::zstack;
    button.id = id;
    button.fixedWidth = diameter;
    button.fixedHeight = diameter;
    button.foreground = UX::textSecondary;
    button.backgrounds = {headerShape(ShapeKind::circle, UX::white10)};
    button.overlays = {headerShape(ShapeKind::circle, std::nullopt, UX::white14, 0.5)};
    button.hitShape = ShapeKind::circle;
    button.onTap = std::move(action);
    // Copied here because the next line moves the string away; in the other order the help text
    // would be set from a moved-from string.
    button.helpText = help;
    button.accessibility.label = std::move(help);
    button.accessibility.traits = {AccessibilityTrait::button};
    button.accessibility.identifier = id;
    // Taken from onTap, since `action` itself has already been moved from.
    button.accessibilityDefaultAction = button.onTap;
    button.children.push_back(std::move(glyph));
    return button;
}

}  // namespace

// Tiled windows are searched before floating ones, and the first focused one wins. A tile gives
// its app's name, a float its own title. With nothing focused the result is nullopt and the header
// gets no title.
std::optional<std::string> MinimapView::headerTitleText() const {
    const MinimapState& shown = model.state();
    for (const auto& item : shown.items)
        if (item.isFocused) return item.appName;
    for (const auto& floating : shown.floats)
        if (floating.isFocused) return floating.title;
    return std::nullopt;
}

ViewNode MinimapView::pinButton() {
    const bool pinned = model.alwaysShow();
    // The tap handler holds the model's address and not the view, so the model must outlive the
    // node. The callback is looked up at the tap, so one set or cleared after this build still
    // counts.
    MinimapModel* m = &model;
    // The symbol shows the present state while the help text names what a tap will do. The
    // diameter of 20 for the vertical axis equals the fixed height of the badge's space beside the
    // buttons there.
    auto button = circleButton(pinButtonID, pinned ? "pin.fill" : "pin.slash", 8, model.state().axis == Axis::vertical ? 20 : 18,
                               [m] {
                                   if (m->onToggleAutoHide) m->onToggleAutoHide();
                               },
                               pinned ? "Unpin — let the minimap auto-hide" : "Pin the minimap open");
    // Relies on circleButton putting the glyph in as its first child. Dimming that child alone
    // leaves the circle and its ring at full strength.
    button.children.front().opacity = pinned ? 1 : 0.5;
    return button;
}

ViewNode MinimapView::collapseButton() {
    const bool collapsed = model.collapsed();
    MinimapModel* m = &model;
    // Here both the symbol and the help text name the result of the tap: a collapsed minimap shows
    // the downward chevron with "Expand minimap".
    return circleButton(collapseButtonID, collapsed ? "chevron.down" : "chevron.up", 9,
                        model.state().axis == Axis::vertical ? 20 : 18,
                        [m] {
                            if (m->onToggleCollapse) m->onToggleCollapse();
                        },
                        collapsed ? "Expand minimap" : "Collapse minimap");
}

ViewNode MinimapView::hideButton() {
    MinimapModel* m = &model;
    return circleButton(hideButtonID, "xmark", 8, model.state().axis == Axis::vertical ? 20 : 18,
                        [m] {
                            if (m->onClose) m->onClose();
                        },
                        "Hide this minimap (until you next use this display)");
}

// `fits` is worked out from frames stored by an earlier layout pass, so a title that has just
// appeared or changed is judged before its own new frame is known.
ViewNode MinimapView::headerTitle(const std::string& title, bool fits) {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = headerTitleID;
    text.text = ViewText{{TextRun{title, 10, FontWeight::medium}}, 220};
    text.foreground = UX::textSecondary;
    text.opacity = fits ? 1 : 0;
    // The title is laid over the row, so it must let taps through to the pills and buttons beneath
    // it.
    text.allowsHitTesting = false;
    text.accessibility.hidden = !fits;
    text.accessibility.label = title;
    text.accessibility.traits = {AccessibilityTrait::staticText};
    // Reported also while unseen, so the collision test sees where it would stand.
    measureHeaderPart(text, MinimapHeaderPart::title);
    return text;
}

// With three windows selected the badge reads "3" when compact and "3 selected" otherwise. It does
// not check for an empty selection and would then show 0, so both callers test that first.
ViewNode MinimapView::selectionBadge(bool compact) {
    const std::string count = std::to_string(model.selectedIDs().size());
    const ViewColor accentColour = environment.accent.current();
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.text = ViewText{{TextRun{compact ? count : count + " selected", 9, FontWeight::semibold}}, std::nullopt};
    ViewNode badge;
    badge.kind = ViewNode::Kind::hstack;
    badge.id = selectionBadgeID;
    badge.padding = {1.5, 6, 1.5, 6};
    badge.foreground = accentColour;
    badge.backgrounds = {headerShape(ShapeKind::capsule, withOpacity(accentColour, 0.15))};
    badge.overlays = {headerShape(ShapeKind::capsule, std::nullopt, withOpacity(accentColour, 0.5), 0.75)};
    badge.allowsHitTesting = false;
    badge.children.push_back(std::move(text));
    return badge;
}

// Two different widths come out of this node. The area publishes the room it was given, under
// iconTimelineWidthKey, while the row inside reports the frame the icons really take.
ViewNode MinimapView::iconTimelineArea() {
    ViewNode area;
    area.kind = ViewNode::Kind::zstack;
    area.alignment = ViewNode::Alignment::topLeading;
    area.id = timelineAreaID;
    area.sharesRowSpace = true;
    area.fillsWidth = true;
    area.minHeight = 22;
    area.fixedHeight = 22;
    area.publishesBounds = std::pair<std::string, std::int64_t>(iconTimelineWidthKey, 0);
    ViewNode row = iconTimeline();
    // The frame feeds the title's collision test, and the vertical header places no title, so it
    // is reported for the horizontal axis alone.
    if (model.state().axis == Axis::horizontal) measureHeaderPart(row, MinimapHeaderPart::timeline);
    ViewNode holder;
    holder.kind = ViewNode::Kind::hstack;
    holder.children.push_back(std::move(row));
    area.children.push_back(std::move(holder));
    return area;
}

ViewNode MinimapView::horizontalHeader() {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = "minimap-header-row";
    row.spacing = 6;
    row.fillsWidth = true;
    row.publishesBounds = std::pair<std::string, std::int64_t>(headerWidthKey, 0);

    // The pill row at its ideal size, scrolling inside the area when the row is short of room.
    ViewNode pillRowNode = pillRow();
    // Measured on the inner row and not on the area, because pillAreaMaxWidth turns this width
    // into the area's upper limit: 143.2 becomes 144. Measuring the area instead would make the
    // limit depend on itself. Until a first width is stored there is no limit.
    pillRowNode.publishesBounds = std::pair<std::string, std::int64_t>(pillsContentWidthKey, 0);
    ViewNode area;
    area.kind = ViewNode::Kind::hstack;
    area.id = pillAreaID;
    area.scrollsHorizontally = true;
    area.layoutPriority = 1;
    area.maxWidth = pillAreaMaxWidth();
    ViewShape clip;
    clip.kind = ShapeKind::roundedRect;
    area.clipShape = clip;
    area.publishesBounds = std::pair<std::string, std::int64_t>(desktopPillViewportKey, 0);
    // Its frame is also the header's `desktops` part (see headerPreferencesChanged).
    area.children.push_back(std::move(pillRowNode));
    row.children.push_back(std::move(area));

    // Either the icon area or a spacer takes the free room between the pills and what follows,
    // which keeps the chips and buttons at the far end in both states.
    if (model.collapsed()) {
        row.children.push_back(iconTimelineArea());
    } else {
        ViewNode spacer;
        spacer.kind = ViewNode::Kind::spacer;
        row.children.push_back(std::move(spacer));
    }
    for (auto& group : chipGroups(true)) row.children.push_back(std::move(group));
    row.children.push_back(pinButton());
    row.children.push_back(collapseButton());
    row.children.push_back(hideButton());

    ViewNode header;
    header.kind = ViewNode::Kind::zstack;
    header.id = headerID;
    header.fillsWidth = true;
    header.children.push_back(std::move(row));
    // At most one overlay is drawn: the drag panel comes before the selection badge, and the badge
    // before the title. While collapsed the badge is passed over, so a selection does not hide the
    // title then.
    std::optional<ViewNode> overlay;
    if (isDraggingWindow()) {
        overlay = dragTargetPanel();
    } else if (!model.collapsed() && !model.selectedIDs().empty()) {
        overlay = selectionBadge(false);
    } else if (const auto title = headerTitleText()) {
        overlay = headerTitle(*title, headerTitleFits());
    }
    if (overlay) {
        overlay->zIndex = 1;
        header.children.push_back(std::move(*overlay));
    }
    return header;
}

namespace {

/// The vertical header's pills in one column that takes the header's width.
ViewNode verticalPills(std::optional<ViewNode> pills) {
    ViewNode holder;
    holder.kind = ViewNode::Kind::vstack;
    holder.id = "minimap-pills";
    holder.alignment = ViewNode::Alignment::topLeading;
    holder.fillsWidth = true;
    // Without pills the holder is still returned, empty but as wide as the header.
    if (pills) holder.children.push_back(std::move(*pills));
    return holder;
}

}  // namespace

// Takes one of three forms below the buttons: a single pill and the icons when collapsed, one
// column of pills for a few desktops, or the current desktop's label above a grid.
ViewNode MinimapView::verticalHeader() {
    const MinimapState& shown = model.state();
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.id = headerID;
    column.alignment = ViewNode::Alignment::topLeading;
    column.spacing = 4;
    column.fillsWidth = true;

    ViewNode buttons;
    buttons.kind = ViewNode::Kind::hstack;
    buttons.spacing = 4;
    buttons.fillsWidth = true;
    buttons.children.push_back(pinButton());
    buttons.children.push_back(collapseButton());
    buttons.children.push_back(hideButton());
    ViewNode rest;
    rest.kind = ViewNode::Kind::zstack;
    rest.sharesRowSpace = true;
    rest.fixedHeight = 20;
    // The badge goes away during a window drag. Unlike in the horizontal header, it also shows
    // while collapsed, as it has its own space beside the buttons.
    if (!isDraggingWindow() && !model.selectedIDs().empty()) rest.children.push_back(selectionBadge(true));
    // Added even when empty, so the line keeps the same children with and without a badge.
    buttons.children.push_back(std::move(rest));
    column.children.push_back(std::move(buttons));

    if (model.collapsed()) {
        if (auto pill = collapsedPill()) column.children.push_back(verticalPills(std::move(*pill)));
        ViewNode timeline;
        timeline.kind = ViewNode::Kind::hstack;
        timeline.fillsWidth = true;
        timeline.children.push_back(iconTimelineArea());
        column.children.push_back(std::move(timeline));
        return column;
    }
    // Fullscreen spaces count too: six desktops and two fullscreen spaces make 8 and get the
    // column, one more makes 9 and gets the grid.
    if (shown.desktops.size() + shown.fullscreen.size() < 9) {
        column.children.push_back(verticalPills(pillColumn()));
        return column;
    }
    ViewNode block;
    block.kind = ViewNode::Kind::vstack;
    block.alignment = ViewNode::Alignment::topLeading;
    block.spacing = 3;
    block.fillsWidth = true;
    for (const auto& desktop : shown.desktops) {
        if (!desktop.isCurrent) continue;
        std::string label = std::to_string(desktop.number);
        // A custom name that normalizes to nothing leaves the number alone. Desktop 3 whose name
        // normalizes to "Mail" is labelled with the 3, two spaces and "Mail".
        if (desktop.customName)
            if (const auto name = DesktopLabel::normalized(*desktop.customName)) label += "  " + *name;
        ViewNode text;
        text.kind = ViewNode::Kind::text;
        text.id = "minimap-current-desktop-label";
        // A body 200 wide leaves 166 for the label; the floor of 0 keeps a body narrower than 34
        // from giving a negative width.
        text.text = ViewText{{TextRun{label, 9, FontWeight::semibold, 0, TextDesign::rounded}},
                             std::max(0.0, bodySize_.width - 24 - 10)};
        text.foreground = UX::textSecondary;
        text.padding = {0, 5, 0, 5};
        text.allowsHitTesting = false;
        block.children.push_back(std::move(text));
        // One label is enough, so the search stops at the first current desktop. If none is
        // current, the block holds just the grid.
        break;
    }
    block.children.push_back(verticalPills(pillGrid()));
    column.children.push_back(std::move(block));
    return column;
}

}  // namespace kestrune
