/*
 * Builds the view trees for the quick-settings rows from a copy of the model's inputs, or from
 * default inputs when a row has no model. The rows share small builders for text, stacks, switches
 * and segment buttons, and a frame that gives a row its size, padding and id. State flows one way,
 * from inputs to nodes: a click changes nothing here but goes through the model to the box and its
 * callback. The closures hold the model rather than the row, and look the box up at the moment of
 * the click.
 */
#include "Kestrune/MenuBar/MenuBoxViews.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// One line unless the caller passes another limit; the header's detail passes 4 and turns on
// wrapping itself.
ViewNode menuBoxText(std::string text, double size, FontWeight weight, const ViewColor& colour,
                     std::optional<int> lineLimit = 1) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    ViewText shown;
    shown.runs = {TextRun{std::move(text), size, weight}};
    shown.lineLimit = lineLimit;
    node.text = std::move(shown);
    node.foreground = colour;
    return node;
}

// Placed between a row's leading text and its trailing controls, so that spare width gathers there
// and the controls sit at the far edge. `minimum` is the gap that stays when the text is long.
ViewNode menuBoxSpacer(double minimum) {
    ViewNode spacer;
    spacer.kind = ViewNode::Kind::spacer;
    spacer.minWidth = minimum;
    return spacer;
}

// Alignment is left at the node's default; callers that need another set it on the result.
ViewNode menuBoxStack(ViewNode::Kind kind, double spacing, std::vector<ViewNode> children) {
    ViewNode stack;
    stack.kind = kind;
    stack.spacing = spacing;
    stack.children = std::move(children);
    return stack;
}

/// The row's frame: 330 wide at `height`, with its padding.
ViewNode menuBoxRowFrame(ViewNode content, const std::string& id, double height, EdgeInsets padding, bool topLeading) {
    // Overwrites whatever padding, size, alignment and id `content` already had, so a caller sets
    // changes to those after this call. The padding counts within the 330 points: with 14 on both
    // sides, 302 remain, which is the `rowWidth - 28` the rows lay their content out with.
    content.padding = padding;
    content.fixedWidth = MenuBox::rowWidth;
    content.fixedHeight = height;
    content.alignment = topLeading ? ViewNode::Alignment::topLeading : ViewNode::Alignment::center;
    content.id = id;
    return content;
}

}  // namespace

// Draws the switch as a capsule track with the knob placed by rectangle inside it. The node is a
// snapshot: the knob's end, the fill and the spoken value come from `isOn` now, and a tap only
// runs `action`, so the switch moves when the row is built again with new inputs.
ViewNode MenuSwitch::node(const std::string& id, const ViewColor& accent) const {
    ViewNode knob;
    knob.kind = ViewNode::Kind::box;
    knob.minWidth = knobSide;
    knob.minHeight = knobSide;
    knob.fixedWidth = knobSide;
    knob.fixedHeight = knobSide;
    ViewShape disc;
    disc.kind = ShapeKind::circle;
    disc.fill = ViewColor{1, 1, 1, 1};
    knob.backgrounds = {disc};
    knob.shadow = ViewShadow{ViewColor{0, 0, 0, 0.25}, 0.5, 0, 0.5};
    // 1 point inside the track at the end it stands for.
    knob.placedAt = Rect{isOn ? trackSize.width - knobSide - 1 : 1, 1, knobSide, knobSide};
    // The knob lies over the track, which carries the tap; a click on the knob has to reach the
    // track.
    knob.allowsHitTesting = false;

    ViewNode track;
    track.kind = ViewNode::Kind::zstack;
    track.id = id;
    track.alignment = ViewNode::Alignment::topLeading;
    track.fixedWidth = trackSize.width;
    track.fixedHeight = trackSize.height;
    ViewShape capsule;
    capsule.kind = ShapeKind::capsule;
    capsule.continuousCorners = true;
    capsule.fill = isOn ? accent : MenuBoxColors::ink(0.18);
    track.backgrounds = {capsule};
    track.children.push_back(std::move(knob));
    track.hitShape = ShapeKind::capsule;
    // Dimming and disabling go together with the missing tap handler below, so a disabled switch
    // looks inactive and offers nothing to click or to VoiceOver's default action.
    track.opacity = enabled ? 1 : 0.4;
    track.disabled = !enabled;
    track.helpText = help;
    track.accessibility.label = label;
    track.accessibility.value = isOn ? "On" : "Off";
    track.accessibility.hint = help;
    track.accessibility.traits = {AccessibilityTrait::button};
    // The switch is presented as one element with a label and an On or Off value, not as a track
    // with a knob in it.
    track.accessibility.childrenKept = false;
    track.accessibility.identifier = id;
    if (enabled) {
        // Copies `action`, because the MenuSwitch is a local in the rows and is gone by the time
        // of a click. An empty action is allowed and does nothing.
        track.onTap = [act = action] {
            if (act) act();
        };
        track.accessibilityDefaultAction = track.onTap;
    }
    return track;
}

// Lays out equal buttons in a row with 4 points between them. `segments` is taken by value because
// the labels are moved out of it. The row has no enabled state of its own; a caller that needs one
// sets it on the returned node.
ViewNode menuSegmentsNode(const std::string& id, const std::string& title, std::vector<MenuSegment> segments,
                          double width, const ViewColor& accent) {
    const double count = static_cast<double>(segments.size());
    // The gaps come off first, then the rest is shared: at a width of 302, three segments get (302
    // - 8) / 3 = 98 and two get (302 - 4) / 2 = 149. A width too small for the gaps gives 0 rather
    // than a negative size, and an empty list skips the division.
    const double each = count > 0 ? std::max(0.0, (width - 4 * (count - 1)) / count) : 0;
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.spacing = 4;
    row.fixedWidth = width;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        MenuSegment& segment = segments[i];
        ViewNode button;
        button.kind = ViewNode::Kind::zstack;
        // The id follows the position, not the choice, as in "menu-box-minimap-modes-0", so
        // reordering the choices moves the ids.
        button.id = id + "-" + std::to_string(i);
        button.fixedWidth = each;
        button.padding = {4, 0, 4, 0};
        ViewShape plate;
        plate.kind = ShapeKind::roundedRect;
        plate.cornerRadius = 6;
        plate.continuousCorners = true;
        plate.fill = segment.selected ? withOpacity(accent, 0.22) : MenuBoxColors::ink(0.05);
        button.backgrounds = {plate};
        // The border takes the plate's shape so that their corners match. Its fill must be
        // cleared, since overlays are drawn above the label and a filled one would cover it.
        ViewShape border = plate;
        border.fill.reset();
        // An unselected segment keeps a border of the same width in a clear colour, so selection
        // changes only colours and not the geometry.
        border.stroke = segment.selected ? accent : ViewColor{0, 0, 0, 0};
        border.strokeWidth = 1;
        button.overlays = {border};
        // The button below the label carries the tap, so the label must let clicks through.
        segment.label.allowsHitTesting = false;
        // Only the label is moved from; the segment's title, hint, help and action are still read
        // below.
        button.children.push_back(std::move(segment.label));
        button.helpText = segment.help;
        button.accessibility.label = segment.title;
        button.accessibility.hint = segment.hint;
        button.accessibility.traits = {AccessibilityTrait::button};
        if (segment.selected) button.accessibility.traits.insert(AccessibilityTrait::selected);
        button.accessibility.childrenKept = false;
        button.accessibility.identifier = button.id;
        button.onTap = segment.action;
        // VoiceOver's default action runs the same closure as a click, so both take one path to
        // the box.
        button.accessibilityDefaultAction = segment.action;
        row.children.push_back(std::move(button));
    }
    row.accessibility.label = title;
    row.accessibility.childrenKept = true;
    return row;
}

// Texts, glyph and button come from one `headerContent` result, so they describe the same state
// even if the model changes later.
ViewNode MenuBoxHeaderRow::node(ViewImageCache& images) const {
    const MenuBoxInputs inputs = model ? model->inputs() : MenuBoxInputs{};
    const MenuBox::HeaderContent content = MenuBox::headerContent(inputs.header);

    ViewNode iconSlot;
    // Without a drawable icon an empty box keeps the 30 × 30 slot, so the text beside it starts at
    // the same place either way.
    if (icon && icon->drawable()) {
        iconSlot = images.node(*icon, Size{30, 30});
    } else {
        iconSlot.kind = ViewNode::Kind::box;
        iconSlot.minWidth = 30;
        iconSlot.minHeight = 30;
    }
    iconSlot.fixedWidth = 30;
    iconSlot.fixedHeight = 30;
    // The icon is decoration; the row's label already names the application.
    iconSlot.accessibility.hidden = true;

    ViewNode glyph;
    glyph.kind = ViewNode::Kind::symbol;
    glyph.symbol = content.glyph;
    glyph.symbolSize = 9;
    glyph.symbolWeight = FontWeight::bold;
    // A prefix test: `rfind` from position 0 can match only at the start.
    // "exclamationmark.triangle" turns orange, while a glyph with the word further in stays grey.
    glyph.foreground = content.glyph.rfind("exclamation", 0) == 0 ? MenuBoxColors::orange : MenuBoxColors::secondary;
    ViewNode status = menuBoxStack(
        ViewNode::Kind::hstack, 4,
        {std::move(glyph), menuBoxText(content.status, 11, FontWeight::regular, MenuBoxColors::secondary)});

    ViewNode lines = menuBoxStack(ViewNode::Kind::vstack, 2, {});
    lines.alignment = ViewNode::Alignment::topLeading;
    lines.children.push_back(menuBoxText("Kestrune", 13, FontWeight::semibold, MenuBoxColors::primary));
    lines.children.push_back(std::move(status));
    if (content.detail) {
        // The detail is the one text here that may wrap. Its width limit works out at 330 - 28 -
        // 30 - 10 - 16 - 60 = 186 points, and it has to shrink if the button or the gaps grow.
        ViewNode detail = menuBoxText(*content.detail, 11, FontWeight::regular, MenuBoxColors::secondary, 4);
        detail.text->wraps = true;
        // What is left of the row beside the icon, the spacer and the button.
        detail.text->maxWidth = MenuBox::rowWidth - 28 - 30 - 10 - 16 - 60;
        detail.fixedVerticalSize = true;
        lines.children.push_back(std::move(detail));
    }

    ViewNode row = menuBoxStack(ViewNode::Kind::hstack, 10, {});
    row.children.push_back(std::move(iconSlot));
    row.children.push_back(std::move(lines));
    row.children.push_back(menuBoxSpacer(6));
    // No action in the content means no button at all, not a disabled one.
    if (content.action) {
        // The row has little room: "Pause Kestrune" shows as "Pause", and keeps its full text for VoiceOver.
        const std::string shown = *content.action == "Pause Kestrune" ? "Pause" : *content.action;
        ViewNode button;
        button.kind = ViewNode::Kind::zstack;
        button.children.push_back(menuBoxText(shown, 11, FontWeight::medium, MenuBoxColors::primary));
        button.id = "menu-box-header-action";
        button.padding = {3, 9, 3, 9};
        ViewShape capsule;
        capsule.kind = ShapeKind::capsule;
        capsule.continuousCorners = true;
        capsule.fill = MenuBoxColors::ink(0.09);
        button.backgrounds = {capsule};
        button.hitShape = ShapeKind::capsule;
        button.helpText = content.tooltip;
        button.accessibility.label = *content.action;
        button.accessibility.traits = {AccessibilityTrait::button};
        button.accessibility.childrenKept = false;
        button.accessibility.identifier = button.id;
        // The header state is read at the click, so the callback gets the current state even if
        // this button was drawn for an earlier one.
        button.onTap = [held = model] {
            if (!held) return;
            if (MenuBox* box = held->box(); box && box->onHeaderAction) box->onHeaderAction(held->inputs().header);
        };
        button.accessibilityDefaultAction = button.onTap;
        row.children.push_back(std::move(button));
    }
    // Top-aligned: the icon, the lines and the button start at the padding.
    for (auto& child : row.children) child.alignment = ViewNode::Alignment::topLeading;
    // The height is a field because the box has two for the header, 52 and 104; the other rows
    // take a constant.
    ViewNode framed = menuBoxRowFrame(std::move(row), "menu-box-header", height, {9, 14, 0, 14}, true);
    framed.helpText = content.tooltip;
    framed.accessibility.label = "Kestrune, " + content.status;
    framed.accessibility.hint = "To change these with the keyboard or VoiceOver, open Layout below.";
    // The children stay reachable, so the action button can be used apart from the row's spoken
    // summary.
    framed.accessibility.childrenKept = true;
    return framed;
}

ViewNode MenuBoxMinimapRow::node() const {
    const MenuBoxInputs inputs = model ? model->inputs() : MenuBoxInputs{};
    // One enabled target is enough to show the switch as on. With 1 of 3 enabled, a click
    // therefore reports false; only at 0 does it report true.
    const bool on = inputs.minimapEnabledTargets > 0;

    MenuSwitch toggle;
    toggle.isOn = on;
    toggle.label = "Minimap";
    toggle.enabled = !inputs.paused;
    toggle.help = MenuBox::minimapHelp(inputs);
    // The count as it stands at the click decides which way it goes.
    toggle.action = [held = model] {
        if (!held) return;
        if (MenuBox* box = held->box(); box && box->onMinimap) box->onMinimap(held->inputs().minimapEnabledTargets == 0);
    };
    ViewNode line = menuBoxStack(ViewNode::Kind::hstack, 6, {});
    line.children.push_back(menuBoxText("Minimap", 13, FontWeight::regular, MenuBoxColors::primary));
    line.children.push_back(menuBoxSpacer(0));
    // This text counts displays while the switch counts targets, so the two are not derived from
    // the same pair of numbers.
    line.children.push_back(menuBoxText(MinimapMenuModes::stateText(inputs.minimapEnabledDisplays, inputs.displays), 11,
                                        FontWeight::regular, MenuBoxColors::secondary));
    line.children.push_back(toggle.node("menu-box-minimap-switch", accent));
    line.fixedWidth = MenuBox::rowWidth - 28;

    Segments<MinimapMenuMode> modes;
    modes.title = "Minimap mode";
    modes.choices.assign(MenuBox::modeChoices.begin(), MenuBox::modeChoices.end());
    // Stays empty when the settings match no preset; the note set next then explains why.
    modes.selected = inputs.minimapMode;
    if (!inputs.minimapMode) modes.customHelp = MenuBox::customModeNote;
    modes.onSelect = [held = model](MinimapMenuMode mode) {
        if (!held) return;
        if (MenuBox* box = held->box(); box && box->onMinimapMode) box->onMinimapMode(mode);
    };
    modes.label = [](const MenuBox::Choice<MinimapMenuMode>& choice, bool) {
        return menuBoxText(choice.title, 11, FontWeight::regular, MenuBoxColors::primary);
    };
    ViewNode segments = modes.node("menu-box-minimap-modes", MenuBox::rowWidth - 28, accent);
    // The modes follow the enabled count, not the pause that disables the switch above. The
    // opacity matches a disabled MenuSwitch.
    segments.disabled = !on;
    segments.opacity = on ? 1 : 0.4;

    ViewNode column = menuBoxStack(ViewNode::Kind::vstack, 6, {std::move(line), std::move(segments)});
    // The 64 points less 12 of padding and the gap of 6 leave 46 for the switch line and the
    // segments together.
    return menuBoxRowFrame(std::move(column), "menu-box-minimap", MenuBox::minimapHeight, {6, 14, 6, 14}, true);
}

// One type serves both picture rows. The branches differ in their choice type, callback and ids,
// and share the caption layout, title and frame.
ViewNode MenuBoxPictureRow::node() const {
    const MenuBoxInputs inputs = model ? model->inputs() : MenuBoxInputs{};
    const bool centering = kind == Kind::centering;
    const std::string title = centering ? "Focused window" : "New windows open";
    const auto label = [this](std::size_t index, const std::string& text) {
        // A picture missing from the list leaves an empty node above its caption, so the choice
        // can still be read and clicked.
        ViewNode picture = index < pictures.size() ? pictures[index] : ViewNode{};
        ViewNode caption = menuBoxText(text, 10, FontWeight::regular, MenuBoxColors::primary);
        return menuBoxStack(ViewNode::Kind::vstack, 3, {std::move(picture), std::move(caption)});
    };
    const double width = MenuBox::rowWidth - 28;
    ViewNode segments;
    if (centering) {
        Segments<CenteringMode> control;
        control.title = title;
        control.choices.assign(MenuBox::centeringChoices.begin(), MenuBox::centeringChoices.end());
        control.selected = inputs.centering;
        control.onSelect = [held = model](CenteringMode mode) {
            if (!held) return;
            if (MenuBox* box = held->box(); box && box->onCentering) box->onCentering(mode);
        };
        // The enum's value picks the picture, not the choice's position in the array, so
        // `pictures` must be ordered by enum value. The capture is by reference and is valid only
        // until this method returns, whereas `onSelect` outlives it and so captures the model by
        // value.
        control.label = [&](const MenuBox::Choice<CenteringMode>& choice, bool) {
            return label(static_cast<std::size_t>(choice.value), choice.title);
        };
        segments = control.node("menu-box-centering-segments", width, accent);
    } else {
        Segments<StripPlacement::PlacementMode> control;
        control.title = title;
        control.choices.assign(MenuBox::placementChoices.begin(), MenuBox::placementChoices.end());
        control.selected = inputs.placement;
        control.onSelect = [held = model](StripPlacement::PlacementMode mode) {
            if (!held) return;
            if (MenuBox* box = held->box(); box && box->onPlacement) box->onPlacement(mode);
        };
        // The same indexing rule holds here, by the placement mode's enum value.
        control.label = [&](const MenuBox::Choice<StripPlacement::PlacementMode>& choice, bool) {
            return label(static_cast<std::size_t>(choice.value), choice.title);
        };
        segments = control.node("menu-box-placement-segments", width, accent);
    }
    ViewNode column = menuBoxStack(ViewNode::Kind::vstack, 5, {});
    column.alignment = ViewNode::Alignment::topLeading;
    column.children.push_back(menuBoxText(title, 13, FontWeight::regular, MenuBoxColors::primary));
    column.children.push_back(std::move(segments));
    return menuBoxRowFrame(std::move(column), centering ? "menu-box-centering" : "menu-box-placement",
                           MenuBox::pictureRowHeight, {5, 14, 5, 14}, true);
}

// The switch statement fills in what differs between the three kinds; the layout after it is
// common to them.
ViewNode MenuBoxSwitchRow::node() const {
    const MenuBoxInputs inputs = model ? model->inputs() : MenuBoxInputs{};
    MenuSwitch toggle;
    std::string text;
    std::string id;
    std::optional<std::string> title;
    switch (kind) {
        case Kind::floatWindow:
            text = "Float focused window";
            id = "menu-box-float";
            // The window's title is shortened twice: here to at most 28 characters, and below to
            // 100 points of width. Without a focused window the row shows no title.
            if (inputs.focused) title = MenuBox::shortTitle(inputs.focused->title);
            toggle.isOn = inputs.focused && inputs.focused->floating;
            // Needs a window to act on and the manager not paused. With no focused window the
            // switch is both off and disabled. The other two kinds leave `enabled` at its default,
            // so a pause does not change them.
            toggle.enabled = inputs.focused && !inputs.paused;
            toggle.help = MenuBox::floatHelp(inputs);
            // Reports only that a toggle was asked for; unlike the minimap's callback, this one
            // and the next two carry no wanted state.
            toggle.action = [held = model] {
                if (!held) return;
                if (MenuBox* box = held->box(); box && box->onFloat) box->onFloat();
            };
            break;
        case Kind::limelight:
            text = "Limelight";
            id = "menu-box-limelight";
            toggle.isOn = inputs.limelight;
            toggle.help = MenuBox::limelightHelp;
            toggle.action = [held = model] {
                if (!held) return;
                if (MenuBox* box = held->box(); box && box->onLimelight) box->onLimelight();
            };
            break;
        case Kind::outline:
            text = "Outline focused window";
            id = "menu-box-outline";
            toggle.isOn = inputs.outline;
            toggle.help = MenuBox::outlineHelp;
            toggle.action = [held = model] {
                if (!held) return;
                if (MenuBox* box = held->box(); box && box->onOutline) box->onOutline();
            };
            break;
    }
    // The switch has no visible text of its own, so VoiceOver gets the row's text as its label.
    toggle.label = text;
    ViewNode row = menuBoxStack(ViewNode::Kind::hstack, 6, {});
    row.children.push_back(menuBoxText(text, 13, FontWeight::regular, MenuBoxColors::primary));
    row.children.push_back(menuBoxSpacer(6));
    if (title) {
        // What the row leaves beside its text and switch; a longer title is cut at its end.
        ViewNode shown = menuBoxText(*title, 11, FontWeight::regular, MenuBoxColors::secondary);
        shown.text->maxWidth = 100;
        row.children.push_back(std::move(shown));
    }
    // The suffix keeps the switch's id apart from the row's, as "menu-box-float-switch" within
    // "menu-box-float".
    row.children.push_back(toggle.node(id + "-switch", accent));
    // No vertical padding: the content is centred in the 30 points instead of starting at the top
    // as in the taller rows.
    return menuBoxRowFrame(std::move(row), id, MenuBox::switchRowHeight, {0, 14, 0, 14}, false);
}

}  // namespace kestrune
