/*
 * Builds the style section of the shortcut pane as a node tree and supplies the two actions behind
 * its header buttons. Four of its five parts go through keptPart, with a basis string made from
 * the state they show; the search field is built anew on each call. The picker and the switches
 * write a state field and ask for a new build, which leaves settle to act on the new value. The
 * search field and the buttons go through changed, which settles first and notifies after.
 */
#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"

#include "Kestrune/ChordStylePicker/ChordStylePicker.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextField.hpp"
#include "Kestrune/Views/ViewToggle.hpp"

namespace kestrune {

// Counts commands, not chords: a command with two edited chords adds one. It walks the full
// command list, so commands hidden by the current search count as well.
int KeybindingEditorView::customChangeCount(const KeybindingStore& store) {
    int count = 0;
    for (const auto& command : CommandIdentity::all())
        if (store.isCustomized(command)) ++count;
    return count;
}

// The count shows just for an edited table with at least one change. For example, (false, 1) gives
// "Custom (you changed 1 shortcut)", (false, 3) ends in "3 shortcuts", and (true, 3) or (false, 0)
// gives plain "Custom".
std::string KeybindingEditorView::customChipText(bool builtIn, int changes) {
    if (builtIn || changes < 1) return "Custom";
    return "Custom (you changed " + std::to_string(changes) + " shortcut" + (changes == 1 ? "" : "s") + ")";
}

// The store swaps its table first and hands back the base and layout that belong to it; an empty
// result leaves the view as it was. Copying that pair into the state looks to settle like a new
// pick, which it would answer by applying the preset over the table just restored. The suppress
// flag holds that step back, so it must be raised before changed runs.
void KeybindingEditorView::restoreCustom() {
    if (!keybindings) return;
    const auto restored = keybindings->restoreCustomPreset();
    if (!restored) return;
    state.warning.reset();
    state.suppressPresetApply = true;
    state.presetBase = restored->base;
    state.presetLayout = restored->layout;
    clearSuppressionSoon();
    changed();
}

// The open recorder, the warning and the pending question all refer to the table being replaced,
// so they are cleared along with it. If a recorder was open, the settle inside changed then tells
// the recording hook that it has ended.
void KeybindingEditorView::resetAll() {
    if (!keybindings) return;
    // The store's style, never the picker's: what the table was made from.
    const ChordPresetChoice active = keybindings->activePreset();
    keybindings->applyPreset(active.base, active.layout);
    state.recordingID.reset();
    state.warning.reset();
    state.pending.reset();
    changed();
}

ViewNode KeybindingEditorView::styleSection(const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    const std::string id = std::string(paneID) + ".style";
    // The handle points to a pointer to the view, hence the double dereference below. A callback
    // kept by a node finds it expired once the view is gone and does nothing.
    std::weak_ptr<KeybindingEditorView*> weak = self_;
    // Turns a member function into a button action; the integer the button passes is ignored.
    const auto act = [weak](void (KeybindingEditorView::*operation)()) {
        return [weak, operation](std::int64_t) {
            if (const auto self = weak.lock()) ((**self).*operation)();
        };
    };
    // The picker and the switches write the view state alone; the build that
    // follows the user's action runs their change handlers once (`settle`).
    const auto written = [weak](auto field) {
        // The field is a pointer to a State member, so one lambda serves the enum and bool fields
        // alike. Until settle runs, the new value differs from the one in seen_, and that
        // difference is what triggers the handler.
        return [weak, field](auto value) {
            if (const auto self = weak.lock()) {
                (**self).state.*field = value;
                if ((**self).onStateChange) (**self).onStateChange();
            }
        };
    };

    ViewNode section;
    section.kind = ViewNode::Kind::vstack;
    section.id = id;
    section.alignment = ViewNode::Alignment::topLeading;
    section.fillsWidth = true;
    section.spacing = 8;
    section.padding = EdgeInsets{10, 12, 10, 12};
    section.children.reserve(5);

    // Each part is kept while what it shows is the same.
    const StoreReads& reads = storeReads();
    // Without a store these values fall back to false and 0, whatever the reads hold. A built-in
    // table also forces the count to 0, so a leftover number can't alter the basis.
    const bool builtIn = keybindings && reads.builtIn;
    const bool hasSnapshot = keybindings && reads.hasSnapshot;
    const int changes = keybindings && !builtIn ? reads.changes : 0;
    // Reset needs something to undo and no open recorder, so beginning a recording turns the
    // button off.
    const bool resetOn = keybindings && !reads.overrides.empty() && !state.recordingID;
    // One mark for each value the header shows. A built-in table with nothing saved gives "b--0";
    // an edited one with a snapshot, reset available and three changes gives "csr3". A new state
    // value used in the header must be added here, or a kept header would go on showing the old
    // one.
    std::string headerBasis{builtIn ? "b" : "c"};
    headerBasis += hasSnapshot ? "s" : "-";
    headerBasis += resetOn ? "r" : "-";
    headerBasis += std::to_string(changes);
    section.children.push_back(keptPart(id + ".header", std::move(headerBasis), [&] {
        ViewNode header;
        header.kind = ViewNode::Kind::hstack;
        header.id = id + ".header";
        header.fillsWidth = true;
        header.spacing = 6;
        ViewNode heading;
        heading.kind = ViewNode::Kind::text;
        heading.id = id + ".title";
        heading.text = ViewText{{TextRun{"Shortcut style", 11, FontWeight::semibold}}, std::nullopt};
        heading.foreground = palette.secondaryText;
        header.children.push_back(std::move(heading));
        header.children.push_back(spacerNode());

        ViewNode chipText;
        chipText.kind = ViewNode::Kind::text;
        chipText.id = id + ".custom.text";
        chipText.text = ViewText{{TextRun{customChipText(builtIn, changes), 11,
                                          builtIn ? FontWeight::regular : FontWeight::semibold}},
                                 std::nullopt};
        // Three looks: accent text for the edited table in use, normal text for a saved table that
        // can be restored, and secondary text when there is none.
        chipText.foreground = !builtIn ? palette.onAccent : (hasSnapshot ? palette.text : palette.secondaryText);
        ViewNode chip;
        chip.kind = ViewNode::Kind::hstack;
        chip.padding = EdgeInsets{4, 9, 4, 9};
        ViewShape chipShape{ShapeKind::roundedRect, 6,
                            builtIn ? withOpacity(palette.secondaryText, 0.14) : withOpacity(palette.accent, 0.9),
                            std::nullopt, 0, {}};
        chipShape.continuousCorners = true;
        chip.backgrounds.push_back(chipShape);
        chip.children.push_back(std::move(chipText));
        // An edited table keeps the button on even with no snapshot; restoreCustom then gets
        // nothing from the store and returns.
        const bool customOff = !hasSnapshot && builtIn;
        ViewPushButton custom;
        custom.id = id + ".custom";
        custom.style = ViewPushButton::Style::plain;
        custom.label = std::move(chip);
        custom.width = 0;
        custom.enabled = !customOff;
        custom.toolTip = customOff ? "Edit a shortcut to create a Custom snapshot" : "Restore your saved custom shortcuts";
        custom.accessibilityLabel = customChipText(builtIn, changes);
        custom.action = act(&KeybindingEditorView::restoreCustom);
        ViewNode customNode = custom.node(environment);
        // With no fixed height, the padding of the chip decides how tall the button is.
        customNode.fixedHeight.reset();
        customNode.opacity = customOff ? 0.45 : 1;
        header.children.push_back(std::move(customNode));

        ViewPushButton reset;
        reset.id = id + ".resetAll";
        reset.title = "Reset All to Defaults";
        reset.style = ViewPushButton::Style::bordered;
        reset.controlSize = ViewPushButton::ControlSize::small;
        reset.width = 0;
        reset.enabled = resetOn;
        reset.action = act(&KeybindingEditorView::resetAll);
        ViewNode resetNode = reset.node(environment);
        // The destructive role: the title in the system red.
        resetNode.foreground = ViewColor{1, 0.23, 0.19, 1};
        header.children.push_back(std::move(resetNode));
        return header;
    }));

    // The comma keeps pairs apart: without it, 1 with 12 and 11 with 2 would both read "112".
    const std::string pickerBasis =
        std::to_string(static_cast<int>(state.presetBase)) + "," + std::to_string(static_cast<int>(state.presetLayout));
    section.children.push_back(keptPart(id + ".picker", pickerBasis, [&] {
        ChordStylePicker picker;
        picker.id = id + ".picker";
        // The getters read the state when called instead of copying it now, so a kept picker still
        // reports the current pair.
        picker.base = {[this] { return state.presetBase; }, written(&State::presetBase)};
        picker.layout = {[this] { return state.presetLayout; }, written(&State::presetLayout)};
        // 24 is the section's side padding, 12 on each side.
        picker.width = minimumWidth - 24;
        return picker.node(environment);
    }));

    // The caption depends on no state, so its basis is constant.
    section.children.push_back(keptPart(id + ".caption", "", [&] {
        ViewNode caption;
        caption.kind = ViewNode::Kind::text;
        caption.id = id + ".caption";
        caption.text = ViewText{
            {TextRun{"Picking a style replaces the shortcuts below. Custom restores your last edited table.", 10}},
            std::nullopt};
        caption.foreground = palette.tertiaryText;
        return caption;
    }));

    std::string switchesBasis{state.quickJump ? "j" : "-"};
    switchesBasis += state.showShortcutKeys ? "k" : "-";
    section.children.push_back(keptPart(id + ".switches", std::move(switchesBasis), [&] {
        ViewNode switches;
        switches.kind = ViewNode::Kind::hstack;
        switches.id = id + ".switches";
        switches.spacing = 18;
        const auto toggle = [&](const char* suffix, const char* title, const char* tooltip, bool State::*field,
                                double width) {
            ViewToggle view;
            view.id = id + suffix;
            view.title = title;
            // The member pointer is captured by value because the getter outlives this call of the
            // helper.
            view.isOn = {[this, field] { return state.*field; }, written(field)};
            ViewNode node = view.node(environment);
            node.helpText = tooltip;
            node.fixedWidth = width;
            switches.children.push_back(std::move(node));
        };
        toggle(".quickJump", "Quick Jump", "In Overview, type a window's label to jump to it.", &State::quickJump, 130);
        toggle(".showShortcutKeys", "Show shortcut keys on screen",
               "Pin a small heads-up panel that shows which command the chord you're holding would fire.",
               &State::showShortcutKeys, 250);
        return switches;
    }));

    ViewTextField search;
    search.id = searchID;
    search.placeholder = "Search shortcuts";
    search.accessibilityLabel = "Search shortcuts";
    search.width = 300;
    // Each edit goes through changed, so the groups are filtered by the new text in the build that
    // follows.
    search.binding = ViewBinding<std::string>{[this] { return state.search; }, [weak](std::string text) {
                                                  if (const auto self = weak.lock()) {
                                                      (**self).state.search = std::move(text);
                                                      (**self).changed();
                                                  }
                                              }};
    section.children.push_back(search.node(environment));
    return section;
}

}  // namespace kestrune
