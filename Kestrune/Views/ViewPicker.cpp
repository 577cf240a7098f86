/*
 * Builds the node tree for choosing one of several options, either as a row of segments or as a
 * button with a menu. The identity, dimming and accessibility actions are set up once for both;
 * the segmented style then returns early and the remaining code builds the pop-up. Taps, menu
 * items and accessibility actions all end by writing an option's tag to the selection binding. The
 * tree shows the selection as read while building, so a changed choice appears when node is called
 * again.
 */
#include "Kestrune/Views/ViewPicker.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

namespace kestrune {

namespace {

constexpr double pickerHeight = 22;

ViewNode pickerTitle(const std::string& id, const std::string& text, ViewColor colour) {
    ViewNode title;
    title.kind = ViewNode::Kind::text;
    title.id = id;
    title.text = ViewText{{TextRun{text, 13}}, std::nullopt};
    title.foreground = colour;
    // Titles stay out of hit testing so that a press lands on the segment or button around them,
    // which holds the handler.
    title.allowsHitTesting = false;
    return title;
}

}  // namespace

std::string ViewPicker::chosenTitle() const {
    const std::int64_t chosen = selection.value();
    // If several options share a tag, the first one gives the title, while the segmented style
    // highlights all of them.
    for (const Option& option : options)
        if (option.tag == chosen) return option.title;
    return {};
}

ViewNode ViewPicker::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    // Off, the picker is more than dimmed: no select actions, tap handlers or menu are attached
    // below.
    const bool on = enabled && environment.isEnabled;
    const std::int64_t chosen = selection.value();

    ViewNode picker;
    picker.id = id;
    picker.opacity = on ? 1 : palette.disabledOpacity;
    picker.disabled = !on;
    picker.accessibility.identifier = id;
    picker.accessibility.label = accessibilityLabel;
    picker.accessibility.value = chosenTitle();
    // An option tagged 3 gets the action "select:3". ViewProbe::select builds the same name, so
    // keep the two in step. The closure copies the binding and tag and does not depend on this
    // picker staying alive.
    for (const Option& option : options)
        if (on) picker.accessibilityActions.emplace_back("select:" + std::to_string(option.tag),
                                                         [binding = selection, tag = option.tag] { binding.write(tag); });

    if (style == Style::segmented) {
        picker.kind = ViewNode::Kind::hstack;
        picker.spacing = 1;
        picker.padding = EdgeInsets{1, 1, 1, 1};
        picker.accessibility.role = "AXRadioGroup";
        picker.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 6, palette.controlFill, palette.controlBorder, 0.5, {}});
        for (const Option& option : options) {
            const bool selected = option.tag == chosen;
            ViewNode segment;
            segment.kind = ViewNode::Kind::zstack;
            segment.id = id + ".option." + std::to_string(option.tag);
            // Two less than the full height, which leaves room for the one-point padding above and
            // below: 20 + 2 = 22.
            segment.fixedHeight = pickerHeight - 2;
            // The width is per segment: three options at 60 make 180, plus 2 of spacing and 2 of
            // padding, 184 in all.
            if (width > 0) segment.fixedWidth = width;
            else segment.padding = EdgeInsets{0, 10, 0, 10};
            if (selected)
                segment.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, palette.accent, std::nullopt, 0, {}});
            segment.children.push_back(pickerTitle(segment.id + ".title", option.title,
                                                   selected ? palette.onAccent : palette.text));
            segment.accessibility.identifier = segment.id;
            segment.accessibility.role = "AXRadioButton";
            segment.accessibility.label = option.title;
            if (selected) segment.accessibility.traits.insert(AccessibilityTrait::selected);
            if (on) segment.onTap = [binding = selection, tag = option.tag] { binding.write(tag); };
            picker.children.push_back(std::move(segment));
        }
        return picker;
    }

    picker.kind = ViewNode::Kind::hstack;
    picker.accessibility.role = "AXPopUpButton";
    picker.accessibility.childrenKept = false;
    picker.fixedHeight = pickerHeight;
    if (width > 0) picker.fixedWidth = width;
    picker.padding = EdgeInsets{0, 8, 0, 6};
    picker.spacing = 6;
    picker.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, palette.controlFill, palette.controlBorder, 0.5, {}});
    picker.children.push_back(pickerTitle(id + ".title", chosenTitle(), palette.text));
    // The spacer takes up the spare width, keeping the title at the leading edge and the chevrons
    // at the trailing one.
    picker.children.push_back(spacerNode());
    ViewNode chevrons;
    chevrons.kind = ViewNode::Kind::text;
    chevrons.text = ViewText{{TextRun{"\xE2\x8C\x83\xE2\x8C\x84", 9}}, std::nullopt};
    chevrons.foreground = palette.secondaryText;
    chevrons.allowsHitTesting = false;
    picker.children.push_back(std::move(chevrons));
    // The menu is made afresh on each call from copies of the options and binding, so it can
    // outlive this picker.
    if (on)
        picker.popUpMenu = [options = options, binding = selection] {
            ViewMenu menu;
            for (const Option& option : options)
                menu.items.push_back(ViewMenuItem{ViewMenuItem::Role::normal, option.title, {},
                                                  [binding, tag = option.tag] { binding.write(tag); }});
            return menu;
        };
    return picker;
}

}  // namespace kestrune
