/*
 * Builds the recorder's node and decides what a key event does to it. The node's focus handler
 * holds a copy of the recorder and passes each event to its key method. That method stores nothing
 * and reports only through the two callbacks.
 */
#include "Kestrune/Views/ViewShortcutRecorderLeast.hpp"

#include "Kestrune/Overlays/GhostKeysMonitor.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Platform/Graphics/InputEvents.hpp"

namespace kestrune {

bool ShortcutRecorder::key(const PanelEvent& event) const {
    // Other kinds of event are left untaken before the key code is read. A key-down is taken even
    // when the callback for it is empty.
    if (event.kind != PanelEvent::Kind::keyDown) return false;
    if (event.keyCode == escapeKey) {
        if (onCancel) onCancel();
        return true;
    }
    if (onCapture)
        onCapture(KeyChord{event.keyCode, GhostKeysMonitor::modifiersOf(event.modifierFlags).rawValue},
                  (event.modifierFlags & modifierFlag::function) != 0);
    return true;
}

ViewNode ShortcutRecorder::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const bool on = enabled && environment.isEnabled;
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = id + ".prompt";
    text.text = ViewText{{TextRun{prompt, 13}}, width - 12};
    text.foreground = palette.tertiaryText;

    ViewNode field;
    field.kind = ViewNode::Kind::hstack;
    field.id = id;
    field.fixedWidth = width;
    field.fixedHeight = height;
    field.padding = EdgeInsets{0, 6, 0, 6};
    field.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, palette.fieldFill, palette.fieldBorder, 1.0, {}});
    field.opacity = on ? 1 : 0.5;
    field.disabled = !on;
    field.accessibility.identifier = id;
    field.accessibility.label = label;
    field.accessibility.hint = prompt;
    field.accessibility.childrenKept = false;
    // When disabled, the node gets no focusable, so it offers no key handler.
    if (on) {
        ViewFocusable focusable;
        // It asks for focus as soon as it is shown: the next key is the shortcut.
        focusable.focused = true;
        // The copy keeps the handler valid after this recorder is gone; fields changed later show
        // only in a node built afterwards.
        focusable.onKey = [self = *this](const PanelEvent& event) { return self.key(event); };
        field.focusable = std::move(focusable);
    }
    field.children.push_back(std::move(text));
    field.children.push_back(spacerNode());
    return field;
}

}  // namespace kestrune
