/*
 * Describes a one-chord input field as a view node and handles the keys sent to it. Building the
 * node captures a copy of the recorder in the key handler; a later key-down runs through that copy
 * to one of the two callbacks. The recorder stores no captured chord, so any visible change comes
 * from its owner building a new node.
 */
#include "Kestrune/ShortcutRecorder/ShortcutRecorder.hpp"

#include "Kestrune/Views/ViewPalette.hpp"

namespace kestrune {

bool ShortcutRecorder::key(const PanelEvent& event) const {
    if (!enabled || event.kind != PanelEvent::Kind::keyDown) return false;
    // Tested before the chord is built, so modifiers make no difference and Escape can never be
    // captured as a shortcut. It counts as taken even when no cancel callback is set.
    if (event.keyCode == escapeKey) {
        if (onCancel) onCancel();
        return true;
    }
    const RecorderCapture captured = RecorderKeys::capture(event.keyCode, event.modifierFlags);
    if (onCapture) onCapture(captured.chord, captured.fnHeld);
    return true;
}

ViewNode ShortcutRecorder::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    // Either switch turns the field off. A disabled node gets no focusable part at all, hence no
    // key handler.
    const bool on = enabled && environment.isEnabled;
    // Reduced transparency counts as high contrast too: the fill and line get stronger and the
    // prompt takes the plain text colour.
    const bool highContrast = environment.increasedContrast || environment.reduceTransparency;
    const ViewColor accent = withOpacity(palette.accent, 1);

    ViewNode outline;
    outline.kind = ViewNode::Kind::box;
    outline.id = id + ".outline";
    // Inset by 1 on each side: 184 × 22 gives 182 × 20. The lower limit of 0 keeps tiny fields
    // from a negative size.
    outline.placedAt = Rect{1, 1, std::max(0.0, width - 2), std::max(0.0, height - 2)};
    outline.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, withOpacity(accent, highContrast ? 0.22 : 0.12),
                                            accent, highContrast ? 1.5 : 1.0, {}});

    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = id + ".prompt";
    text.text = ViewText{{TextRun{prompt, 11, FontWeight::medium}}, std::nullopt};
    text.foreground = highContrast ? palette.text : accent;

    ViewNode field;
    field.kind = ViewNode::Kind::zstack;
    field.id = id;
    field.fixedWidth = width;
    field.fixedHeight = height;
    field.disabled = !on;
    field.accessibility.identifier = id;
    field.accessibility.role = "AXTextField";
    field.accessibility.label = label;
    field.accessibility.value = prompt;
    field.accessibility.childrenKept = false;
    if (on) {
        ViewFocusable focusable;
        // Shown, it wants the focus: the next key is the shortcut. It asks as
        // it comes into its window and when enabled again, for a later turn.
        focusable.asksForFocus = true;
        // Copying the whole recorder lets the handler outlive the value that built the node; it
        // keeps the callbacks and enabled state of that moment.
        focusable.onKey = [self = *this](const PanelEvent& event) { return self.key(event); };
        // Its drawing never follows a key: what a chord changes, its owner builds.
        focusable.keyKeepsTree = true;
        focusable.focusRing = true;
        field.focusable = std::move(focusable);
    }
    field.children.push_back(std::move(outline));
    field.children.push_back(std::move(text));
    return field;
}

}  // namespace kestrune
