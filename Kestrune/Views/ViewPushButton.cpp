#include "Kestrune/Views/ViewPushButton.hpp"

#include "Kestrune/Views/UX.hpp"

namespace kestrune {

namespace {

constexpr std::uint16_t returnKeyCode = 36;
constexpr std::uint16_t enterKeyCode = 76;
constexpr std::uint16_t escapeKeyCode = 53;
constexpr double disabledOpacity = 0.4;

}  // namespace

ViewPushButton::Key ViewPushButton::keyOf(const PanelEvent& event) {
    if (event.kind != PanelEvent::Kind::keyDown && event.kind != PanelEvent::Kind::keyEquivalent) return Key::none;
    if (event.keyCode == returnKeyCode || event.keyCode == enterKeyCode) return Key::returnKey;
    if (event.keyCode == escapeKeyCode) return Key::escape;
    if (event.characters == "\r" || event.characters == "\n") return Key::returnKey;
    if (event.characters == "\x1b") return Key::escape;
    return Key::none;
}

ViewNode ViewPushButton::node() const {
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.id = id + ".title";
    label.text = ViewText{{TextRun{title, fontSize}}, width - 8, false, std::nullopt, true};
    label.allowsHitTesting = false;

    ViewNode button;
    button.kind = ViewNode::Kind::zstack;
    button.id = id;
    button.fixedWidth = width;
    button.fixedHeight = height;
    const bool isDefault = keyEquivalent == Key::returnKey;
    button.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 6, isDefault ? ViewColor{0.04, 0.45, 0.95, 1} : UX::white14,
                                           UX::white16, 1, {}});
    button.foreground = UX::textPrimary;
    button.opacity = enabled ? 1 : disabledOpacity;
    button.helpText = toolTip;
    button.accessibility.identifier = id;
    button.accessibility.label = accessibilityLabel.empty() ? title : accessibilityLabel;
    button.accessibility.traits = {AccessibilityTrait::button};
    button.accessibility.childrenKept = false;
    if (enabled && action) {
        button.onTap = [action = action, tag = tag] { action(tag); };
        button.accessibilityActions.emplace_back("press", button.onTap);
    }
    button.children.push_back(std::move(label));
    return button;
}

}  // namespace kestrune
