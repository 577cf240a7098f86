/*
 * Turns a field's settings and current text into a node, and turns key presses into edits of that
 * text. Editing happens only at the end: typing appends and Delete cuts the last character, so no
 * cursor position is stored. While enabled, the node carries a copy of the field whose `key` runs
 * `apply` on the text and writes the result through the binding; the next build then shows it.
 * Both `enabled` and the environment must allow input, or the node takes neither focus nor keys.
 */
#include "Kestrune/Views/ViewTextField.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune {

namespace {

constexpr std::uint16_t deleteKeyCode = 51;
constexpr std::uint16_t forwardDeleteKeyCode = 117;
/// Command, Control: a shortcut, not typing.
constexpr std::uint64_t shortcutFlags = (1ull << 20) | (1ull << 18);

std::string printable(std::string_view typed) {
    std::string out;
    for (const char c : typed) {
        // Plain char may be signed; without the cast the bytes of a multi-byte UTF-8 character
        // would be negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) continue;
        out.push_back(c);
    }
    return out;
}

/// A focused field's text: whole, its end (where typing goes in) kept in
/// view by a row scrolled as far as it goes, clipped to the field, with
/// the caret at the insertion point, after the text or, when empty, before
/// the placeholder.
ViewNode textFieldEditing(ViewNode text, const std::string& id, bool empty, double room, double fontSize,
                          ViewColor ink) {
    // The width limit goes, so the text is laid out whole and the scroller does the cutting.
    text.text->maxWidth.reset();
    ViewNode caret;
    caret.kind = ViewNode::Kind::box;
    caret.id = id + ".caret";
    caret.fixedWidth = 1;
    caret.fixedHeight = std::round(fontSize * 1.25);
    caret.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ink, std::nullopt, 0, {}});
    caret.allowsHitTesting = false;
    caret.accessibility.hidden = true;
    ViewNode line;
    line.kind = ViewNode::Kind::hstack;
    if (empty) {
        // Over the placeholder's first point, which stays where it was.
        line.spacing = -1;
        line.children.push_back(std::move(caret));
        line.children.push_back(std::move(text));
    } else {
        line.children.push_back(std::move(text));
        line.children.push_back(std::move(caret));
    }
    // No id: the wheel does not scroll it, and the offset is always the build's.
    ViewNode scroller;
    scroller.kind = ViewNode::Kind::hstack;
    scroller.scrollsHorizontally = true;
    scroller.contentOffsetX = std::numeric_limits<double>::max();
    scroller.maxWidth = std::max(0.0, room);
    scroller.clipShape = ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}};
    scroller.children.push_back(std::move(line));
    return scroller;
}

}  // namespace

ViewTextField::Edit ViewTextField::apply(std::string& text, const PanelEvent& event) {
    if (event.kind != PanelEvent::Kind::keyDown) return Edit::none;
    switch (ViewPushButton::keyOf(event)) {
        case ViewPushButton::Key::returnKey: return Edit::returnKey;
        case ViewPushButton::Key::escape: return Edit::escape;
        case ViewPushButton::Key::none: break;
    }
    if (event.modifierFlags & shortcutFlags) return Edit::none;
    if (event.keyCode == deleteKeyCode || event.keyCode == forwardDeleteKeyCode) {
        if (text.empty()) return Edit::none;
        // The cut is measured on the repaired copy and must be made there, as its offsets may not
        // fit `text`. With boundaries 0, 1 and 3 it falls at 1, removing the last character's two
        // bytes; with fewer than two boundaries the text becomes empty.
        const std::string valid = Graphemes::validUTF8(text);
        const auto bounds = Graphemes::bounds(valid);
        text = valid.substr(0, bounds.size() >= 2 ? bounds[bounds.size() - 2] : 0);
        return Edit::changed;
    }
    const std::string typed = printable(event.characters.value_or(""));
    if (typed.empty()) return Edit::none;
    text += typed;
    return Edit::changed;
}

bool ViewTextField::key(const PanelEvent& event) const {
    if (!enabled) return false;
    // A copy, so the binding gets one write holding the finished text, and none when the key
    // changes nothing.
    std::string edited = binding ? binding->value() : text;
    switch (apply(edited, event)) {
        case Edit::changed:
            if (binding) binding->write(std::move(edited));
            return true;
        case Edit::returnKey:
            if (!onSubmit) return false;
            onSubmit();
            return true;
        case Edit::escape:
        case Edit::none: return false;
    }
    return false;
}

ViewNode ViewTextField::node() const {
    ViewEnvironment dark;
    dark.dark = true;
    return node(dark);
}

ViewNode ViewTextField::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool on = enabled && environment.isEnabled;
    const std::string shown = binding ? binding->value() : text;
    // A `focus` binding overrides `focused`, and a disabled field does not show focus whatever
    // either says.
    const bool isFocused = on && (focus ? focus->value() : focused);
    const bool empty = shown.empty();
    ViewNode content;
    content.kind = ViewNode::Kind::text;
    content.id = id + ".text";
    // One line: a long or pasted text is cut by the field, never by the panel.
    content.text = ViewText{{TextRun{Graphemes::validUTF8(empty ? placeholder : shown), fontSize, FontWeight::regular, 0,
                                     TextDesign::standard, monospacedDigits}},
                            width - 12};
    content.foreground = empty ? palette.tertiaryText : palette.text;
    // The 12 matches the 6 points of padding on each side: a 200-point field has 188 for text and
    // caret.
    if (isFocused) content = textFieldEditing(std::move(content), id, empty, width - 12, fontSize, palette.text);

    ViewNode field;
    field.kind = ViewNode::Kind::hstack;
    field.id = id;
    field.fixedWidth = width;
    field.fixedHeight = height;
    field.padding = EdgeInsets{0, 6, 0, 6};
    const ViewColor ring{0.04, 0.45, 0.95, 1};
    field.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, palette.fieldFill,
                                          isFocused ? ring : palette.fieldBorder, isFocused ? 2.0 : 1.0, {}});
    field.opacity = on ? 1 : 0.5;
    field.disabled = !on;
    field.accessibility.identifier = id;
    field.accessibility.label = accessibilityLabel;
    field.accessibility.value = shown;
    field.accessibility.hint = placeholder;
    field.accessibility.role = "AXTextField";
    field.accessibility.childrenKept = false;
    if (on && onFocus) field.onTap = onFocus;
    if (on) {
        ViewFocusable focusable;
        focusable.focused = isFocused;
        // The binding hears both gain and loss; `onFocus` hears only a gain, and only without a
        // binding.
        focusable.onFocusChange = [focus = focus, onFocus = onFocus](bool gained) {
            if (focus) focus->write(gained);
            else if (gained && onFocus) onFocus();
        };
        // Holds its own copy of the field, because the handler outlives this call. Through a
        // binding it still reads the text as it is when the key is pressed; without one it sees
        // the text as built.
        focusable.onKey = [self = *this](const PanelEvent& event) { return self.key(event); };
        field.focusable = std::move(focusable);
    }
    // Centred text gets a spacer on both sides, leading text only after it, trailing text only
    // before it.
    if (alignment != Alignment::leading) field.children.push_back(spacerNode());
    field.children.push_back(std::move(content));
    if (alignment != Alignment::trailing) field.children.push_back(spacerNode());
    return field;
}

}  // namespace kestrune
