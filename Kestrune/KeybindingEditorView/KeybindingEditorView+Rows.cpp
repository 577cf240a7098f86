/*
 * Builds the shortcut pane: the style section, the scrolling list of command groups and the
 * footer. node settles pending changes, reads the store through storeReads and puts the parts
 * together. Groups and rows that would look the same as in the last build are reused, which a
 * basis string decides: it has to cover everything the part shows, so whatever is newly displayed
 * must enter the basis too. Button actions reach the view through a weak handle, so a press does
 * nothing once that handle's owner is gone.
 */
#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"

#include "Kestrune/KeybindingEditorView/KeybindingFooter.hpp"
#include "Kestrune/Onboarding/SpokenChord.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/ShortcutRecorder/ShortcutRecorder.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewDisclosureGroup.hpp"
#include "Kestrune/Views/ViewDivider.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewScrollReader.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <cstdio>

namespace kestrune {

namespace {

// The chips and the footer share these two colours: orange for a conflict, yellow for an Option
// shadow. The footer also uses orange for its question, warning and refusal.
constexpr ViewColor keyboardPaneOrange{1, 0.58, 0, 1};
constexpr ViewColor keyboardPaneYellow{1, 0.8, 0, 1};
/// Where the footer's question wraps: the pane's least width less its padding and the mark.
constexpr double keyboardPaneWrapWidth = KeybindingEditorView::minimumWidth - 44;

/// A label with the warning mark, in the footer's 11 points.
ViewNode keyboardPaneNotice(const std::string& id, const std::string& text, ViewColor colour, bool wraps) {
    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = id + ".mark";
    mark.symbol = "exclamationmark.triangle.fill";
    mark.symbolSize = 11;
    // The label below already carries the text for assistive software, so the mark would add
    // nothing but noise.
    mark.accessibility.hidden = true;
    ViewNode words = ViewTextStyle::text(id + ".text", text, 11, colour);
    if (wraps) {
        words.text->maxWidth = keyboardPaneWrapWidth;
        words.text->wraps = true;
    }
    ViewNode label;
    label.kind = ViewNode::Kind::hstack;
    label.id = id;
    label.spacing = 4;
    label.alignsFirstBaseline = true;
    label.foreground = colour;
    label.accessibility.identifier = id;
    label.accessibility.label = text;
    label.accessibility.role = "AXStaticText";
    label.accessibility.childrenKept = false;
    label.children.push_back(std::move(mark));
    label.children.push_back(std::move(words));
    return label;
}

/// A chord a row holds, with its remove button; orange when two commands
/// hold it, yellow when it shadows a character typed with Option.
struct ChordChip {
    KeyChord chord;
    bool conflicting = false;
    std::optional<OptionKeyConflict> optionConflict;
    // The command's title, used to word the remove button's label, as in "Remove … from" and the
    // title.
    std::string owner;
    std::function<void()> onDelete;

    ViewNode node(const std::string& id, const ViewEnvironment& environment) const {
        const ViewPalette palette = ViewPalette::of(environment);
        ViewColor tint = palette.secondaryText;
        ViewColor stroke{0, 0, 0, 0};
        ViewColor foreground = palette.text;
        std::string tooltip;
        // A conflict outranks an Option shadow. A chip with both is orange, carries the conflict's
        // tooltip and shows no warning mark; the mark further down tests for the same order.
        if (conflicting) {
            tint = stroke = foreground = keyboardPaneOrange;
            tooltip = "Also bound to another action";
        } else if (optionConflict) {
            tint = stroke = keyboardPaneYellow;
            tooltip = "Shadows macOS ⌥ — you lose “" + optionConflict->produces + "” while typing";
        }
        ViewNode chip;
        chip.kind = ViewNode::Kind::hstack;
        chip.id = id;
        chip.spacing = 4;
        chip.padding = EdgeInsets{3, 7, 3, 7};
        ViewShape shape{ShapeKind::roundedRect, 5, withOpacity(tint, 0.15), stroke, 1, {}};
        shape.continuousCorners = true;
        chip.backgrounds.push_back(shape);
        chip.foreground = foreground;
        chip.helpText = tooltip;
        chip.accessibility.identifier = id;
        chip.accessibility.label = chord.displayString();

        ViewNode text = ViewTextStyle::text(id + ".chord", chord.displayString(), 11, foreground, FontWeight::medium);
        text.text->runs.front().design = TextDesign::monospaced;
        chip.children.push_back(std::move(text));
        if (optionConflict && !conflicting) {
            ViewNode mark;
            mark.kind = ViewNode::Kind::symbol;
            mark.id = id + ".mark";
            mark.symbol = "exclamationmark.triangle.fill";
            mark.symbolSize = 9;
            chip.children.push_back(std::move(mark));
        }
        ViewPushButton remove;
        remove.id = id + ".remove";
        remove.style = ViewPushButton::Style::plain;
        remove.symbol = "xmark.circle.fill";
        remove.fontSize = 10;
        remove.width = 0;
        remove.height = 14;
        remove.toolTip = "Remove this shortcut";
        remove.accessibilityLabel = "Remove " + spokenChord(chord) + " from " + owner;
        // The action holds its own copy of onDelete, because the chip is a local of commandRow and
        // is gone long before the button can be pressed.
        remove.action = [onDelete = onDelete](std::int64_t) {
            if (onDelete) onDelete();
        };
        ViewNode button = remove.node(environment);
        button.foreground = foreground;
        chip.children.push_back(std::move(button));
        return chip;
    }
};

/// A title in a frame 188 points wide, at its leading edge.
ViewNode keyboardPaneTitle(const std::string& rowID, const CommandIdentity& command, ViewColor colour) {
    ViewNode frame;
    frame.kind = ViewNode::Kind::hstack;
    frame.id = rowID + ".titleFrame";
    // The same fixed width in every row lines up what follows the title, whatever the title's
    // length.
    frame.fixedWidth = 188;
    ViewNode title = ViewTextStyle::text(rowID + ".title", command.displayTitle(), 12, colour);
    title.text->maxWidth = 188;
    frame.children.push_back(std::move(title));
    frame.children.push_back(spacerNode());
    return frame;
}

// Flattens the overrides into one string that a watch can compare. A command "a" with the chords
// 4,256 and 5,0 gives "a:4,256:5,0;". A command overridden with no chords still gives "a;", which
// differs from having no override at all.
std::string keyboardPaneFingerprint(const ChordBindings& overrides) {
    std::string out;
    for (const auto& [id, chords] : overrides) {
        out += id;
        for (const auto& chord : chords) out += ":" + std::to_string(chord.keyCode) + "," + std::to_string(chord.modifiers);
        out += ";";
    }
    return out;
}

}  // namespace

ViewNode KeybindingEditorView::node(const ViewEnvironment& environment) {
    // A build ends the action that made it: the watched values settle first.
    settle();
    // The references below point into reads_, whose contents storeReads replaces when the store
    // has changed. The store must therefore stay as it is for the rest of the build, or the list
    // and the footer could show different states.
    const StoreReads& reads = storeReads();
    const auto& conflicting = reads.conflicting;
    const auto& shadowing = reads.shadowing;
    const ViewPalette palette = ViewPalette::of(environment);
    // What the environment gives every kept part's look.
    const ViewColor accent = environment.accent.current();
    // In dark mode, enabled, on major version 15 and with the other flags off, the first part
    // reads "|0001115|". The accent follows with six decimals, so a change smaller than that does
    // not count as a new look.
    char look[160];
    std::snprintf(look, sizeof look, "|%d%d%d%d%d%d|%.6f,%.6f,%.6f,%.6f|", environment.reduceMotion,
                  environment.reduceTransparency, environment.increasedContrast, environment.dark,
                  environment.isEnabled, environment.osMajor, accent.red, accent.green, accent.blue, accent.alpha);
    // Set before any part is built, because the kept groups, rows and parts all end their basis
    // with it. The locale is appended outside the buffer, so its length cannot cut the text short.
    look_ = look;
    look_ += environment.locale;

    ViewNode pane;
    pane.kind = ViewNode::Kind::vstack;
    pane.id = paneID;
    pane.fillsWidth = true;
    pane.fillsHeight = true;
    pane.minWidth = minimumWidth;
    pane.minHeight = minimumHeight;
    pane.foreground = palette.text;
    ViewNode top = styleSection(environment);
    ViewNode bottom = footer(conflicting, shadowing, environment);
    ViewScrollReader list;
    list.id = listID;
    list.content = groupList(conflicting, shadowing, environment);
    ViewNode scroll = std::move(list).node();
    if (paneSize && context_) {
        // A scroll view's ideal height is all its content's: the list takes
        // what the style section, the footer and the dividers leave.
        const TextSystem& text = context_->textSystem();
        // The same lower bound as the pane's own minimum width, so that wrapped footer text is
        // measured at the width it is laid out in.
        const double width = std::max(paneSize->width, minimumWidth);
        // The 2 stands for the two dividers. If the top measures 90 and the bottom 40 in a pane
        // 600 high, 132 is used and the list gets 468, provided minimumHeight is not above 600.
        const double used = ViewLayout::measure(top, width, text).height +
                            ViewLayout::measure(bottom, width, text).height + 2;
        // Ends at zero when the other parts already fill the pane, since a negative height would
        // make no sense to the layout.
        scroll.fixedHeight = std::max(0.0, std::max(paneSize->height, minimumHeight) - used);
    }
    pane.children.push_back(std::move(top));
    pane.children.push_back(dividerNode(false, environment.dark));
    pane.children.push_back(std::move(scroll));
    pane.children.push_back(dividerNode(false, environment.dark));
    pane.children.push_back(std::move(bottom));
    addWatches(pane);
    return pane;
}

// Ties the pane to what changes outside it: the user defaults, the store's overrides, the pane's
// visibility and the chosen tab. Each watch gives its present value as text, together with the
// action for a change.
void KeybindingEditorView::addWatches(ViewNode& pane) {
    pane.observes.push_back({std::string(userDefaultsDidChangeNotification), guarded([](KeybindingEditorView& self) {
                                 // A hidden pane skips the reload. Nothing is lost, because the
                                 // "visible" watch reloads the settings when the pane is shown
                                 // again.
                                 if (self.model.isVisible()) self.reloadFromSettings();
                             }),
                             ViewObservation::Center::defaultCenter});
    if (keybindings)
        pane.watches.push_back({"overrides", storeReads().fingerprint,
                                guarded([](KeybindingEditorView& self) {
                                    // Without a warning there is nothing to clear, and calling
                                    // changed() would announce a change that did not happen.
                                    if (!self.state.warning) return;
                                    self.state.warning.reset();
                                    self.changed();
                                })});
    pane.watches.push_back({"visible", model.isVisible() ? "1" : "0", guarded([](KeybindingEditorView& self) {
                                if (self.model.isVisible()) {
                                    self.reloadFromSettings();
                                } else {
                                    // Leaving the pane ends a recording, as does the change of tab
                                    // below, so that no row is still waiting for keys when the
                                    // user comes back.
                                    self.cancelRecording();
                                }
                            })});
    pane.watches.push_back({"tab", std::to_string(static_cast<int>(model.tab())), guarded([](KeybindingEditorView& self) {
                                if (self.model.tab() != PreferencesModel::Tab::keyboard) self.cancelRecording();
                            })});
}

ViewNode KeybindingEditorView::groupList(const std::set<KeyChord>& conflicting,
                                         const std::map<KeyChord, OptionKeyConflict>& shadowing,
                                         const ViewEnvironment& environment) {
    ViewNode list;
    list.kind = ViewNode::Kind::vstack;
    list.id = std::string(listID) + ".groups";
    list.alignment = ViewNode::Alignment::topLeading;
    list.fillsWidth = true;
    list.spacing = 10;
    list.padding = EdgeInsets{10, 0, 10, 0};
    // Must come before the loop: keptGroupNode reads groupsRead_ without checking that it is
    // filled. The reference points into that same record, so search text, labs setting and locale
    // must not change while the loop runs.
    const auto& groups = groupsRead(environment.locale).groups;
    // A node is large: each vector of them is sized once, not moved as it grows.
    list.children.reserve(groups.size());
    // keptGroupNode fills this map as the loop runs, either by moving an entry over from
    // keptGroups_ or by adding a new one. What is still in the old map at the end was not shown in
    // this build and is dropped by the assignment below.
    nextKeptGroups_.clear();
    for (const auto& group : groups) list.children.push_back(keptGroupNode(group, conflicting, shadowing, environment));
    // Groups, and their rows, closed or hidden start anew when they come back.
    keptGroups_ = std::move(nextKeptGroups_);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    nextKeptGroups_.clear();
    return list;
}

ViewNode KeybindingEditorView::keptGroupNode(const VisibleKeybindingGroup& group, const std::set<KeyChord>& conflicting,
                                             const std::map<KeyChord, OptionKeyConflict>& shadowing,
                                             const ViewEnvironment& environment) {
    // The recording row is built each time, and so is its group.
    bool recording = false;
    if (state.recordingID)
        for (const auto& command : group.commands)
            if (command.id() == *state.recordingID) recording = true;
    // What the group shows follows from the store's state (its rows' chords,
    // their conflicts, Reset), the visible groups (its commands), whether it
    // is open, and the look.
    std::string basis = std::to_string(storeReads().generation) + "," + std::to_string(groupsRead_->generation) +
                        (isGroupOpen(group.id) ? ",open" : ",closed") + look_;
    const auto kept = keptGroups_.find(group.id);
    // An entry left by a recording build has rows but no node. It fails this test, and the group
    // is built again with those rows to draw on.
    if (!recording && kept != keptGroups_.end() && kept->second.node && kept->second.basis == basis) {
        // Its rows stay with it for the build that makes it anew.
        std::shared_ptr<const ViewNode> node = kept->second.node;
        // extract moves the whole entry without copying it, rows included. When the group's basis
        // changes later, keptCommandRow can still reuse the rows that did not change.
        nextKeptGroups_.insert(keptGroups_.extract(kept));
        return keptNode(std::move(node));
    }
    const std::map<std::string, KeptRow> none;
    std::map<std::string, KeptRow> rows;
    // These two pointers carry the old and new rows past groupNode to keptCommandRow: the first is
    // where it looks for a row to reuse, the second where it records the row it used. The old
    // entry stays in keptGroups_ during the build, so the first pointer remains valid.
    lastRows_ = kept != keptGroups_.end() ? &kept->second.rows : &none;
    nextRows_ = &rows;
    ViewNode built = groupNode(group, conflicting, shadowing, environment);
    // Both pointers may refer to locals of this method, so they are reset before it returns.
    // keptCommandRow takes null to mean that there is nothing to reuse and nowhere to record.
    lastRows_ = nullptr;
    nextRows_ = nullptr;
    if (recording) {
        // Its other rows stay kept: the group alone is built anew when the recording ends.
        nextKeptGroups_.insert_or_assign(group.id, KeptGroup{{}, nullptr, std::move(rows)});
        return built;
    }
    // The node is const because later builds share it: a change made through one tree would
    // otherwise show up in another.
    auto node = std::make_shared<const ViewNode>(std::move(built));
    nextKeptGroups_.insert_or_assign(group.id, KeptGroup{std::move(basis), node, std::move(rows)});
    return keptNode(std::move(node));
}

ViewNode KeybindingEditorView::groupNode(const VisibleKeybindingGroup& group, const std::set<KeyChord>& conflicting,
                                         const std::map<KeyChord, OptionKeyConflict>& shadowing,
                                         const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewDisclosureGroup disclosure;
    disclosure.id = groupNodeID(group.id);
    disclosure.label = ViewTextStyle::text(disclosure.id + ".title", group.title, 12, palette.text, FontWeight::semibold);
    disclosure.label.accessibility.traits = {AccessibilityTrait::header};
    disclosure.title = group.title;
    const std::string groupID = group.id;
    // The open state is read from the view and not stored in the node. A toggle can arrive long
    // after the build, so its action takes the weak handle and its own copy of the group's id.
    disclosure.isExpanded = {[this, groupID] { return isGroupOpen(groupID); },
                             [weak = std::weak_ptr<KeybindingEditorView*>(self_), groupID](bool open) {
                                 if (const auto self = weak.lock()) (*self)->setGroupExpanded(groupID, open);
                             }};
    // Captures everything by reference, the parameters included, so it may run only while this
    // method does. disclosure.node below is where it is handed on, and rows built at that point
    // still find lastRows_ and nextRows_ set.
    disclosure.content = [&] {
        std::vector<ViewNode> rows;
        // Each command adds two nodes, its row and the inset divider under it: 5 commands need
        // room for 10.
        rows.reserve(2 * group.commands.size());
        for (const auto& command : group.commands) {
            // A command that is not available yet has no chords, recorder or buttons, so its row
            // is simple enough to be built each time.
            rows.push_back(KeybindingGroups::isComingSoon(command)
                               ? comingSoonRow(group.id, command, environment)
                               : keptCommandRow(group.id, command, conflicting, shadowing, environment));
            ViewNode divider = dividerNode(false, environment.dark);
            ViewNode inset;
            inset.kind = ViewNode::Kind::hstack;
            inset.fillsWidth = true;
            inset.padding = EdgeInsets{0, 12, 0, 0};
            inset.children.push_back(std::move(divider));
            rows.push_back(std::move(inset));
        }
        return rows;
    };
    ViewNode node = disclosure.node(environment);
    node.padding = EdgeInsets{0, 12, 0, 12};
    return node;
}

// Builds one command's row from its chords, conflicts and customization. Rows are normally reached
// through keptCommandRow, so anything read here that can change must also enter the basis there;
// otherwise an outdated row would stay on screen. The recorder is the exception, because a
// recording row is not kept.
ViewNode KeybindingEditorView::commandRow(const std::string& groupID, const CommandIdentity& command,
                                          const std::set<KeyChord>& conflicting,
                                          const std::map<KeyChord, OptionKeyConflict>& shadowing,
                                          const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    const std::string id = rowID(groupID, command);
    const std::string title = command.displayTitle();
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.fillsWidth = true;
    row.spacing = 8;
    row.padding = EdgeInsets{0, 12, 0, 12};
    row.accessibility.identifier = id;
    const auto chords = boundChords(command);
    // The title, the chips or "unbound", the gap and the buttons or the recorder.
    row.children.reserve(chords.size() + 5);
    row.children.push_back(keyboardPaneTitle(id, command, palette.text));

    if (chords.empty()) {
        ViewNode unbound = ViewTextStyle::text(id + ".unbound", "unbound", 11, palette.tertiaryText);
        unbound.text->runs.front().italic = true;
        row.children.push_back(std::move(unbound));
    }
    // Shared by the row's actions. A kept row lives on through several builds, so its actions must
    // not depend on anything local to this one.
    std::weak_ptr<KeybindingEditorView*> weak = self_;
    for (const auto& chord : chords) {
        const auto shadow = shadowing.find(chord);
        // The remove action copies the chord and the command, because the loop's variable and the
        // parameter no longer exist when the button is pressed.
        ChordChip chip{chord, conflicting.contains(chord),
                       shadow == shadowing.end() ? std::nullopt : std::optional(shadow->second), title,
                       [weak, chord, command] {
                           if (const auto self = weak.lock()) (*self)->removeChord(chord, command);
                       }};
        row.children.push_back(chip.node(chipID(id, chord), environment));
    }
    ViewNode gap = spacerNode();
    gap.minWidth = 8;
    row.children.push_back(std::move(gap));

    // With no recording under way the optional is empty and equals no id. While this row records,
    // the recorder takes the place of both the add and the reset button, hence the early return.
    if (state.recordingID == command.id()) {
        ShortcutRecorder recorder;
        recorder.id = id + ".recorder";
        recorder.prompt = recorderPrompt;
        recorder.label = "Shortcut for " + title;
        recorder.width = 184;
        recorder.height = 22;
        recorder.onCapture = [weak, command](const KeyChord& chord, bool fnHeld) {
            if (const auto self = weak.lock()) (*self)->handleCapture(chord, fnHeld, command);
        };
        recorder.onCancel = guarded([](KeybindingEditorView& self) { self.cancelRecording(); });
        row.children.push_back(recorder.node(environment));
        return row;
    }
    ViewPushButton add;
    add.id = id + ".add";
    add.style = ViewPushButton::Style::plain;
    add.symbol = "plus.circle";
    add.width = 0;
    add.height = 20;
    add.toolTip = "Record an additional shortcut";
    add.accessibilityLabel = "Add a shortcut for " + title;
    add.action = [weak, command](std::int64_t) {
        if (const auto self = weak.lock()) (*self)->beginRecording(command);
    };
    row.children.push_back(add.node(environment));
    // Offered only where there is something to restore. A command whose shortcuts were all removed
    // by the user can count as customized too, so Reset may stand beside "unbound".
    if (keybindings && keybindings->isCustomized(command)) {
        ViewPushButton reset;
        reset.id = id + ".reset";
        reset.title = "Reset";
        reset.style = ViewPushButton::Style::bordered;
        reset.controlSize = ViewPushButton::ControlSize::small;
        reset.width = 0;
        reset.toolTip = "Restore the default shortcut(s)";
        reset.action = [weak, command](std::int64_t) {
            if (const auto self = weak.lock()) (*self)->resetCommand(command);
        };
        row.children.push_back(reset.node(environment));
    }
    return row;
}

ViewNode KeybindingEditorView::keptCommandRow(const std::string& groupID, const CommandIdentity& command,
                                              const std::set<KeyChord>& conflicting,
                                              const std::map<KeyChord, OptionKeyConflict>& shadowing,
                                              const ViewEnvironment& environment) {
    // The recorder asks for focus and carries its ring: built anew each time.
    if (state.recordingID == command.id()) return commandRow(groupID, command, conflicting, shadowing, environment);
    // What the row shows: the chords (their Option shadows follow from them)
    // and which conflict, whether Reset shows, and the environment's look.
    std::string basis;
    for (const auto& chord : boundChords(command))
        basis += std::to_string(chord.keyCode) + ":" + std::to_string(chord.modifiers) +
                 (conflicting.contains(chord) ? "!" : "") + ",";
    // A customized command with the conflicting chord 4 and modifiers 256 gives "4:256!,|reset"
    // before the look; an unbound one that is not customized gives just "|".
    basis += keybindings && keybindings->isCustomized(command) ? "|reset" : "|";
    basis += look_;
    std::string id = rowID(groupID, command);
    std::shared_ptr<const ViewNode> row;
    if (lastRows_)
        if (const auto kept = lastRows_->find(id); kept != lastRows_->end() && kept->second.basis == basis)
            row = kept->second.node;
    if (!row) row = std::make_shared<const ViewNode>(commandRow(groupID, command, conflicting, shadowing, environment));
    // A reused row is recorded as well as a new one. The next build sees only this map, so a row
    // left out would have to be built again.
    if (nextRows_) nextRows_->insert_or_assign(std::move(id), KeptRow{std::move(basis), row});
    return keptNode(std::move(row));
}

// Returns what the pane derives from the store, worked out again only when the preset, the
// snapshot flag or the overrides differ from the last read. The pane calls it several times per
// build, and all but the first call cost just the comparison.
const KeybindingEditorView::StoreReads& KeybindingEditorView::storeReads() {
    if (!keybindings) {
        // Without a store, the record is an empty one with its default values, so callers need no
        // check of their own.
        if (!reads_) reads_.emplace();
        return *reads_;
    }
    const bool hasSnapshot = keybindings->hasCustomSnapshot();
    if (reads_ && reads_->preset == keybindings->activePreset() && reads_->hasSnapshot == hasSnapshot &&
        reads_->overrides == keybindings->overrides())
        return *reads_;
    StoreReads next;
    next.overrides = keybindings->overrides();
    next.preset = keybindings->activePreset();
    next.hasSnapshot = hasSnapshot;
    // Counts changes and does not identify a state: overrides read as A, then B, then A again give
    // 1, 2, 3. Groups are then built anew, while rows whose own basis is unchanged are still
    // reused.
    next.generation = reads_ ? reads_->generation + 1 : 1;
    next.conflicting = conflictingChords();
    next.shadowing = optionConflicts();
    next.builtIn = keybindings->matchesBuiltInPreset();
    // Bindings that match the built-in preset have no changes by definition, so the count is
    // skipped.
    next.changes = next.builtIn ? 0 : customChangeCount(*keybindings);
    next.fingerprint = keyboardPaneFingerprint(next.overrides);
    reads_ = std::move(next);
    return *reads_;
}

// Keeps the visible groups until the search text, the labs setting or the locale changes. The
// generation goes into each group's basis, so a new search rebuilds the groups even if their
// commands stay the same.
const KeybindingEditorView::GroupsRead& KeybindingEditorView::groupsRead(const std::string& locale) {
    const bool labs = labsScratchpadEnabled();
    if (groupsRead_ && groupsRead_->search == state.search && groupsRead_->labs == labs && groupsRead_->locale == locale)
        return *groupsRead_;
    GroupsRead next{state.search, labs, locale, groupsRead_ ? groupsRead_->generation + 1 : 1,
                    KeybindingGroups::visible(CommandIdentity::all(), labs, state.search, locale)};
    groupsRead_ = std::move(next);
    return *groupsRead_;
}

// Reuses a part of the pane under a fixed id. The caller's basis must name everything the part
// shows apart from the look, which is added here. build runs before this method returns, and only
// when the basis differs, so it may capture by reference but must not be relied on for side
// effects. Unlike the groups, an entry stays until another replaces it under the same id.
ViewNode KeybindingEditorView::keptPart(const std::string& id, std::string basis, const std::function<ViewNode()>& build) {
    basis += look_;
    const auto kept = keptParts_.find(id);
    if (kept != keptParts_.end() && kept->second.basis == basis) return keptNode(kept->second.node);
    auto node = std::make_shared<const ViewNode>(build());
    keptParts_.insert_or_assign(id, KeptRow{std::move(basis), node});
    return keptNode(std::move(node));
}

// The title and the words "Coming soon" at opposite ends, with a spacer between them. It shares
// rowID with the ordinary rows, so the command's row keeps its id when it becomes available.
ViewNode KeybindingEditorView::comingSoonRow(const std::string& groupID, const CommandIdentity& command,
                                             const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const std::string id = rowID(groupID, command);
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.fillsWidth = true;
    row.padding = EdgeInsets{0, 12, 0, 12};
    row.children.reserve(3);
    row.children.push_back(keyboardPaneTitle(id, command, palette.text));
    row.children.push_back(spacerNode());
    row.children.push_back(ViewTextStyle::text(id + ".soon", "Coming soon", 11, palette.secondaryText));
    // One element for assistive software, read as its children's labels.
    row.accessibility.identifier = id;
    row.accessibility.label = command.displayTitle() + ", Coming soon";
    row.accessibility.childrenKept = false;
    return row;
}

ViewNode KeybindingEditorView::footer(const std::set<KeyChord>& conflicting,
                                      const std::map<KeyChord, OptionKeyConflict>& shadowing,
                                      const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewNode box;
    box.kind = ViewNode::Kind::vstack;
    box.id = footerID;
    box.alignment = ViewNode::Alignment::topLeading;
    box.fillsWidth = true;
    box.spacing = 6;
    box.padding = EdgeInsets{10, 10, 10, 10};
    box.accessibility.identifier = footerID;
    const std::string line = std::string(footerID) + ".line";
    using Line = KeybindingFooter::Line;
    // The footer shows one message at a time, and pick decides which. The cases below read
    // state.pending, state.warning and state.refusal without a check, so pick must choose such a
    // line only when its value is set.
    switch (KeybindingFooter::pick(state.pending, state.warning, state.refusal, conflicting, shadowing)) {
        case Line::question: {
            box.children.push_back(keyboardPaneNotice(line, state.pending->message, keyboardPaneOrange, true));
            ViewNode buttons;
            buttons.kind = ViewNode::Kind::hstack;
            buttons.id = std::string(footerID) + ".buttons";
            buttons.spacing = 8;
            // Builds both answer buttons, which differ only in id suffix, title and the method
            // they call. The references it captures are used at once; the action itself keeps
            // copies of the weak handle and the method pointer.
            const auto button = [&](const char* suffix, const std::string& title, void (KeybindingEditorView::*act)()) {
                ViewPushButton press;
                press.id = std::string(footerID) + suffix;
                press.title = title;
                press.style = ViewPushButton::Style::bordered;
                press.controlSize = ViewPushButton::ControlSize::small;
                press.width = 0;
                press.action = [weak = std::weak_ptr<KeybindingEditorView*>(self_), act](std::int64_t) {
                    // The handle points to a pointer to the view, so the first star gives the
                    // pointer, the second the view, and .* calls the chosen method on it.
                    if (const auto self = weak.lock()) ((**self).*act)();
                };
                buttons.children.push_back(press.node(environment));
            };
            // Both titles come from the pending question, so the same two buttons serve whatever
            // it asks: the first accepts, the second goes back to try again.
            button(".primary", state.pending->primary, &KeybindingEditorView::acceptPending);
            button(".secondary", state.pending->secondary, &KeybindingEditorView::retryPending);
            box.children.push_back(std::move(buttons));
            break;
        }
        case Line::warning:
            box.children.push_back(keyboardPaneNotice(line, *state.warning, keyboardPaneOrange, true));
            break;
        case Line::refusal:
            box.children.push_back(keyboardPaneNotice(line, *state.refusal, keyboardPaneOrange, true));
            break;
        case Line::conflict:
            box.children.push_back(keyboardPaneNotice(line, KeybindingFooter::conflictText, keyboardPaneOrange, true));
            break;
        case Line::optionConflict:
            // Yellow, like the chip that shadows an Option character, so the line can be matched
            // to the row it speaks of.
            box.children.push_back(
                keyboardPaneNotice(line, KeybindingFooter::optionConflictText, keyboardPaneYellow, true));
            break;
        // The resting state of the footer. It has no warning mark and so does not use
        // keyboardPaneNotice, which is why the identifier and label are set here by hand.
        case Line::hint: {
            ViewNode hint = ViewTextStyle::text(line, KeybindingFooter::hintText, 11, palette.secondaryText);
            hint.accessibility.identifier = line;
            hint.accessibility.label = KeybindingFooter::hintText;
            box.children.push_back(std::move(hint));
            break;
        }
    }
    return box;
}

}  // namespace kestrune
