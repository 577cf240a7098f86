/*
 * Builds the tree of a switch or a checkbox from the toggle's fields and keeps nothing between
 * builds: the bound value is read each time, and a tap writes to the binding, not to the node.
 * `node` makes the label, has `toggleMark` draw the track or box for the current value, and puts
 * the two in the order the style asks for. It then gives the row its accessibility and, when
 * enabled, its action. A new value therefore shows only once the tree is built again.
 */
#include "Kestrune/Views/ViewToggle.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

namespace {

constexpr double trackWidth = 26, trackHeight = 15, knobInset = 1.5, boxSide = 14;

ViewNode toggleMark(const ViewToggle& toggle, bool on, const ViewPalette& palette) {
    ViewNode mark;
    mark.kind = ViewNode::Kind::zstack;
    mark.id = toggle.id + ".mark";
    mark.alignment = ViewNode::Alignment::topLeading;
    if (toggle.style == ViewToggle::Style::switchToggle) {
        mark.fixedWidth = trackWidth;
        mark.fixedHeight = trackHeight;
        mark.backgrounds.push_back(
            ViewShape{ShapeKind::capsule, 0, on ? palette.accent : palette.controlFill, palette.controlBorder, 0.5, {}});
        ViewNode knob;
        knob.kind = ViewNode::Kind::box;
        knob.id = toggle.id + ".knob";
        // The knob is the track's height less the inset above and below: 15 - 2 * 1.5 = 12. Its
        // left edge is at 1.5 when off and at 26 - 12 - 1.5 = 12.5 when on, so the same gap is
        // left at either end.
        const double side = trackHeight - 2 * knobInset;
        knob.placedAt = Rect{on ? trackWidth - side - knobInset : knobInset, knobInset, side, side};
        knob.backgrounds.push_back(ViewShape{ShapeKind::circle, 0, ViewColor{1, 1, 1, 1}, ViewColor{0, 0, 0, 0.12}, 0.5, {}});
        mark.children.push_back(std::move(knob));
        return mark;
    }
    mark.fixedWidth = boxSide;
    mark.fixedHeight = boxSide;
    mark.alignment = ViewNode::Alignment::center;
    mark.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 3.5, on ? palette.accent : palette.fieldFill,
                                         on ? std::nullopt : std::optional(palette.fieldBorder), on ? 0.0 : 1.0, {}});
    // The mark is always there, shown only when on: a toggle keeps the shape of its tree, so only it is drawn again.
    ViewNode check;
    check.kind = ViewNode::Kind::symbol;
    check.symbol = "checkmark";
    check.symbolSize = 10;
    check.symbolWeight = FontWeight::bold;
    check.foreground = palette.onAccent;
    check.opacity = on ? 1 : 0;
    mark.children.push_back(std::move(check));
    return mark;
}

}  // namespace

ViewNode ViewToggle::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    // Either the toggle or its surroundings can disable it; both must allow it before it gets an
    // action.
    const bool enabledNow = enabled && environment.isEnabled;
    const bool on = isOn.value();

    ViewNode label;
    label.kind = ViewNode::Kind::vstack;
    label.id = id + ".label";
    label.alignment = ViewNode::Alignment::topLeading;
    label.spacing = 2;
    ViewNode heading = ViewTextStyle::text(id + ".title", title, ViewTextStyle::body);
    heading.foreground = palette.text;
    label.children.push_back(std::move(heading));
    if (!caption.empty()) {
        ViewNode under = ViewTextStyle::text(id + ".caption", caption, ViewTextStyle::subheadline);
        under.foreground = palette.secondaryText;
        label.children.push_back(std::move(under));
    }
    // Replaces the whole node built above, its id and spacing included, so a custom label brings
    // its own.
    if (customLabel) label = *customLabel;

    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.spacing = 8;
    if (style == Style::switchToggle) {
        row.fillsWidth = true;
        row.children.push_back(std::move(label));
        row.children.push_back(spacerNode());
        row.children.push_back(toggleMark(*this, on, palette));
    } else {
        row.children.push_back(toggleMark(*this, on, palette));
        // A checkbox without a title is the box alone (a table's cell).
        if (!title.empty() || !caption.empty() || customLabel) row.children.push_back(std::move(label));
    }
    row.opacity = enabledNow ? 1 : palette.disabledOpacity;
    row.disabled = !enabledNow;
    row.accessibility.identifier = id;
    row.accessibility.role = "AXCheckBox";
    // Falls back on the title even when a custom label is drawn in its place, so a toggle with
    // neither title nor label here has an empty name.
    row.accessibility.label = accessibilityLabel.empty() ? title : accessibilityLabel;
    row.accessibility.hint = accessibilityHint;
    row.accessibility.value = on ? "1" : "0";
    row.accessibility.childrenKept = false;
    if (enabledNow) {
        // Holds a copy of the binding, not `this`, as the node can outlive the toggle that made
        // it. The value is read at the tap rather than taken from `on`, which may be out of date
        // by then.
        row.onTap = [binding = isOn] { binding.write(!binding.value()); };
        row.accessibilityActions.emplace_back("toggle", row.onTap);
        row.accessibilityDefaultAction = row.onTap;
    }
    return row;
}

}  // namespace kestrune
