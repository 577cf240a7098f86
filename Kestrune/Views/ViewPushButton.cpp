/*
 * Turns a push button's description into a node tree, and key events into the keys such a button
 * may answer to. The node is a stack with the style's shape behind a label, which is either the
 * owner's or built from symbol and title. The tap, key role and accessibility actions are attached
 * last, and only when the button is enabled here and in its environment and has an action.
 */
#include "Kestrune/Views/ViewPushButton.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewPalette.hpp"

namespace kestrune {

namespace {

constexpr std::uint16_t returnKeyCode = 36;
constexpr std::uint16_t enterKeyCode = 76;
constexpr std::uint16_t escapeKeyCode = 53;
constexpr double disabledOpacity = 0.4;

}  // namespace

ViewPushButton::Key ViewPushButton::keyOf(const PanelEvent& event) {
    if (event.kind != PanelEvent::Kind::keyDown && event.kind != PanelEvent::Kind::keyEquivalent) return Key::none;
    // Key codes are tried before characters, so a known code decides alone; the characters catch
    // keys with other codes that type a return, newline or escape.
    if (event.keyCode == returnKeyCode || event.keyCode == enterKeyCode) return Key::returnKey;
    if (event.keyCode == escapeKeyCode) return Key::escape;
    if (event.characters == "\r" || event.characters == "\n") return Key::returnKey;
    if (event.characters == "\x1b") return Key::escape;
    return Key::none;
}

ViewNode ViewPushButton::node() const {
    ViewEnvironment dark;
    dark.dark = true;
    return node(dark);
}

ViewNode ViewPushButton::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool on = enabled && environment.isEnabled;
    double type = fontSize;
    double tall = height;
    // Small and large override both the height and font size set by the owner; a label of the
    // owner's own takes only the height from this.
    if (controlSize == ControlSize::small) {
        type = 11;
        tall = 20;
    } else if (controlSize == ControlSize::large) {
        type = 15;
        tall = 30;
    }
    const bool flat = style == Style::flat;
    const bool framed = flat || style == Style::bordered || style == Style::borderedProminent;

    ViewNode content;
    if (label) {
        content = *label;
    } else {
        content.kind = ViewNode::Kind::hstack;
        content.spacing = 4;
        if (!symbol.empty()) {
            ViewNode mark;
            mark.kind = ViewNode::Kind::symbol;
            mark.symbol = symbol;
            mark.symbolSize = type;
            content.children.push_back(std::move(mark));
        }
        if (!title.empty()) {
            ViewNode text;
            text.kind = ViewNode::Kind::text;
            text.id = id + ".title";
            // The title's room is the fixed width less 8 points, 72 at the default width of 80; a
            // button as wide as its label sets no limit.
            const std::optional<double> room = width > 0 ? std::optional(width - 8) : std::nullopt;
            text.text = ViewText{{TextRun{title, type}}, room, false, std::nullopt, true};
            content.children.push_back(std::move(text));
        }
    }
    // Replaces the id of an owner's label too, so the label is found under the button's id
    // whatever its source.
    content.id = id + ".label";

    ViewNode button;
    button.kind = ViewNode::Kind::zstack;
    button.id = id;
    // Without a fixed width the padding makes the room: 12 points on each side for the styles with
    // a shape behind them, none for plain and link.
    if (width > 0) button.fixedWidth = width;
    else button.padding = EdgeInsets{0, framed ? 12.0 : 0.0, 0, framed ? 12.0 : 0.0};
    button.fixedHeight = tall;
    const bool isDefault = keyEquivalent == Key::returnKey;
    switch (style) {
        case Style::flat:
            button.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 6,
                                                   isDefault ? ViewColor{0.04, 0.45, 0.95, 1} : UX::white14, UX::white16,
                                                   1, {}});
            button.foreground = UX::textPrimary;
            break;
        case Style::plain: button.foreground = palette.text; break;
        case Style::link: button.foreground = palette.accent; break;
        case Style::bordered:
            button.backgrounds.push_back(
                ViewShape{ShapeKind::roundedRect, 5, isDefault ? palette.accent : palette.controlFill,
                          palette.controlBorder, environment.increasedContrast ? 1.5 : 0.5, {}});
            button.foreground = isDefault ? palette.onAccent : palette.text;
            break;
        case Style::borderedProminent:
            button.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, palette.accent, std::nullopt, 0, {}});
            button.foreground = palette.onAccent;
            break;
    }
    for (auto& shape : button.backgrounds) shape.continuousCorners = true;
    button.opacity = on ? 1 : disabledOpacity;
    button.disabled = !on;
    button.helpText = toolTip;
    button.accessibility.identifier = id;
    // Falls back from the given label to the title, then to the symbol's name for a button with a
    // symbol alone.
    button.accessibility.label = accessibilityLabel.empty() ? (title.empty() ? symbol : title) : accessibilityLabel;
    button.accessibility.traits = {AccessibilityTrait::button};
    button.accessibility.role = "AXButton";
    button.accessibility.childrenKept = false;
    // When the whole frame takes clicks, the built label is made transparent to them so that they
    // land on the button; an owner's label keeps its own setting.
    if (!label) content.allowsHitTesting = !contentShape;
    // May point at the local content node, so the handlers must be set before that node is moved
    // into the button's children.
    ViewNode* pressed = contentShape ? &button : &content;
    if (on && action) {
        pressed->onTap = [action = action, tag = tag] { action(tag); };
        pressed->keyRole = keyEquivalent == Key::returnKey ? ViewKeyRole::defaultAction
                           : keyEquivalent == Key::escape  ? ViewKeyRole::cancelAction
                                                           : ViewKeyRole::none;
        // Assistive actions sit on the button even when only the label takes clicks, since the
        // button hides its children from accessibility.
        button.accessibilityActions.emplace_back("press", pressed->onTap);
        button.accessibilityDefaultAction = pressed->onTap;
    }
    button.children.push_back(std::move(content));
    return button;
}

}  // namespace kestrune
