/*
 * Holds the state and rules of the shortcut pane: recording a chord, judging it, storing it, and
 * keeping the pane in step with the settings. Actions edit the state or the store and then call
 * changed, which runs settle and afterwards notifies the owner. settle compares the state with
 * seen_, the values already handled, and passes differences to the store or the hooks. A captured
 * chord ends as a warning, a pending question or a commit, and a commit is rolled back if
 * registration is refused.
 */
#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/SystemSymbolicHotKeys.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Store/Settings.hpp"

#include <cassert>

namespace kestrune {

// Without a context there are no settings, and the state keeps its defaults. The hot key reader
// holds a reference to the host, so the host must outlive its use.
KeybindingEditorView::KeybindingEditorView(std::shared_ptr<KeybindingStore> store, PreferenceHooks preferenceHooks,
                                           PreferencesModel& preferencesModel, ProcessContext* context)
    : keybindings(std::move(store)), hooks(std::move(preferenceHooks)), model(preferencesModel), context_(context) {
    if (context_) {
        Host& host = context_->host();
        settings_ = std::make_shared<Settings>(context_->sharedConfigStore(), host.defaults().userDefaults().standard());
        state.presetBase = settings_->keybindingPresetBase();
        state.presetLayout = settings_->keybindingPresetLayout();
        state.showShortcutKeys = readSwitch("general.show-shortcut-keys", false);
        state.quickJump = readSwitch("general.quick-jump-enabled", true);
        systemSymbolicHotKeys = [&host] { return kestrune::systemSymbolicHotKeys(host.defaults()); };
    }
    // Starting from the loaded values keeps the first settle from taking them for user changes and
    // applying the preset over the stored table.
    seen_ = {PresetSelection{state.presetBase, state.presetLayout}, state.quickJump, state.showShortcutKeys,
             state.recordingID};
}

bool KeybindingEditorView::readSwitch(const char* key, bool fallback) const {
    if (!context_) return fallback;
    return SettingReading::readBool(context_->configStore().config, key, fallback);
}

// Wraps an action for later use: it runs if the view still exists at that time and is dropped
// otherwise.
std::function<void()> KeybindingEditorView::guarded(std::function<void(KeybindingEditorView&)> action) const {
    return [weak = std::weak_ptr<KeybindingEditorView*>(self_), action = std::move(action)] {
        if (const auto self = weak.lock()) action(**self);
    };
}

// Settling comes first so that the listener builds from values whose handlers have already run.
void KeybindingEditorView::changed() {
    settle();
    if (onStateChange) onStateChange();
}

// Each round handles one difference and starts again from the top, so a value changed by a handler
// is picked up too. If the selection and quick jump both changed, round one applies the preset,
// round two handles the switch and round three finds nothing and returns.
void KeybindingEditorView::settle() {
    // The handlers see each watched value once per change, at its final
    // value; what they change runs in the same pass.
    constexpr int depthLimit = 16;
    for (int depth = 0; depth < depthLimit; ++depth) {
        const PresetSelection selection{state.presetBase, state.presetLayout};
        if (selection != seen_.selection) {
            // Marked as seen before the handler runs, so a nested call to settle doesn't handle it
            // twice. It is marked even when suppressed; otherwise the preset would be applied once
            // the flag drops.
            seen_.selection = selection;
            if (!state.suppressPresetApply && keybindings) keybindings->applyPreset(selection.base, selection.layout);
            continue;
        }
        if (state.quickJump != seen_.quickJump) {
            seen_.quickJump = state.quickJump;
            // The hook stores the setting: a value that already is the stored one is not handed on.
            if (state.quickJump != readSwitch("general.quick-jump-enabled", true) && hooks.quickJumpToggle)
                hooks.quickJumpToggle(state.quickJump);
            continue;
        }
        if (state.showShortcutKeys != seen_.showShortcutKeys) {
            seen_.showShortcutKeys = state.showShortcutKeys;
            if (hooks.showShortcutKeys) hooks.showShortcutKeys(state.showShortcutKeys);
            continue;
        }
        // True when recording starts, ends or moves to another command. Going from none to a row
        // calls the hook with true, and from a row to none with false.
        if (state.recordingID.has_value() != seen_.recordingID.has_value() ||
            (state.recordingID && state.recordingID != seen_.recordingID)) {
            const bool wasRecording = seen_.recordingID.has_value();
            seen_.recordingID = state.recordingID;
            // Moving the recorder to another row keeps the hot keys down.
            if (wasRecording != state.recordingID.has_value() && hooks.setRecordingShortcut)
                hooks.setRecordingShortcut(state.recordingID.has_value());
            continue;
        }
        return;
    }
    // Reached when all 16 rounds found a difference, as when two handlers keep undoing each other.
    assert(false && "keyboard pane: change handlers kept changing their values");
}

std::vector<KeyChord> KeybindingEditorView::boundChords(const CommandIdentity& command) const {
    return keybindings ? keybindings->effectiveChords(command) : std::vector<KeyChord>{};
}

// Keeps the chords and drops their owners, which is enough to mark a chip as conflicting.
std::set<KeyChord> KeybindingEditorView::conflictingChords() const {
    std::set<KeyChord> out;
    if (!keybindings) return out;
    for (const auto& [chord, owners] : keybindings->conflicts()) out.insert(chord);
    return out;
}

// A chord bound to several commands gets one entry, since the conflict depends on the chord alone.
std::map<KeyChord, OptionKeyConflict> KeybindingEditorView::optionConflicts() const {
    std::map<KeyChord, OptionKeyConflict> out;
    if (!keybindings) return out;
    for (const auto& [command, chords] : keybindings->allBindings())
        for (const auto& chord : chords)
            if (!out.contains(chord))
                if (auto conflict = OptionKeyConflicts::conflict(chord)) out.emplace(chord, std::move(*conflict));
    return out;
}

bool KeybindingEditorView::labsScratchpadEnabled() const { return settings_ && settings_->labsScratchpadEnabled(); }

std::vector<VisibleKeybindingGroup> KeybindingEditorView::visibleGroups(const std::string& locale) const {
    return KeybindingGroups::visible(CommandIdentity::all(), labsScratchpadEnabled(), state.search, locale);
}

// Searching leaves the expanded set alone, so clearing the text brings back the groups that were
// open before.
bool KeybindingEditorView::isGroupOpen(const std::string& groupID) const {
    // The raw text: a search of blanks opens every group though it hides nothing.
    return !state.search.empty() || state.expanded.contains(groupID);
}

void KeybindingEditorView::setGroupExpanded(const std::string& groupID, bool open) {
    if (open) {
        state.expanded.insert(groupID);
    } else {
        state.expanded.erase(groupID);
    }
    changed();
}

// Messages from an earlier attempt go first. The hook that takes the hot keys down is called by
// settle, once it sees the new recordingID.
void KeybindingEditorView::beginRecording(const CommandIdentity& command) {
    state.warning.reset();
    state.pending.reset();
    state.refusal.reset();
    state.recordingID = command.id();
    changed();
}

// A refusal note is neither counted nor cleared here, so it stays on show.
void KeybindingEditorView::cancelRecording() {
    // Nothing to end (a tab change with no recording): no change, no build.
    if (!state.recordingID && !state.warning && !state.pending) return;
    state.recordingID.reset();
    state.warning.reset();
    state.pending.reset();
    changed();
}

// The system's own hot keys are read anew on each call, so changes made while the pane is open are
// taken into account.
std::vector<ReservedChord> KeybindingEditorView::reservedChords() const {
    std::vector<ReservedChord> reserved = ReservedChords::macOS();
    if (systemSymbolicHotKeys)
        for (auto& entry : systemSymbolicHotKeys()) reserved.push_back(std::move(entry));
    return reserved;
}

// With no recording open, the comparison with the command's id fails as well, so a late capture is
// dropped.
void KeybindingEditorView::handleCapture(const KeyChord& chord, bool fnHeld, const CommandIdentity& command) {
    // A recorder that is no longer the open one (its row moved on) reports nothing.
    if (state.recordingID != command.id() || !keybindings) return;
    state.pending.reset();
    state.refusal.reset();
    const auto bindings = keybindings->allBindings();
    const auto reserved = reservedChords();
    const auto judged =
        ShortcutAddition::judge(chord, fnHeld, command, bindings, reserved, OptionKeyConflicts::conflict(chord));
    if (const auto* warning = std::get_if<ShortcutAddition::Warning>(&judged)) {
        // recordingID stays set, so the user can try another chord straight away.
        state.warning = warning->text;
        changed();
        return;
    }
    if (const auto* question = std::get_if<Pending>(&judged)) {
        // The recorder closes while the question is open, and settle lets the hot keys back up.
        // The chord waits in pending for acceptPending or retryPending.
        state.recordingID.reset();
        state.warning.reset();
        state.pending = *question;
        changed();
        return;
    }
    commit(chord, command, std::nullopt);
}

// The question is moved into a local before commit, which takes references to its chord and
// command; references into state.pending would not survive the clearing.
void KeybindingEditorView::acceptPending() {
    if (!state.pending) return;
    const Pending question = *std::exchange(state.pending, std::nullopt);
    commit(question.chord, question.command, question.previousOwner());
}

// The id is copied out before the question is cleared, then recording opens again on the same
// command.
void KeybindingEditorView::retryPending() {
    if (!state.pending) return;
    const std::string id = state.pending->command.id();
    state.pending.reset();
    state.recordingID = id;
    changed();
}

// Order matters here: save the old entries, move the chord, let the store's callback register it,
// then ask whether that was refused.
void KeybindingEditorView::commit(const KeyChord& chord, const CommandIdentity& command,
                                  std::optional<CommandIdentity> previousOwner) {
    // Recording has to end before the store changes, or the hot keys would still be down when the
    // new chord is registered. After a direct capture, settle sends the same false again, so the
    // hook must accept a repeat.
    if (hooks.setRecordingShortcut) hooks.setRecordingShortcut(false);
    if (!keybindings) return;
    // What a refusal puts back: the two commands' entries and the custom
    // snapshot exactly as they were, so nothing the user kept is reordered or lost.
    std::map<std::string, std::optional<std::vector<KeyChord>>> before;
    // An empty optional means the command had no override entry, which differs from an entry with
    // an empty list. Both commands must be recorded before the first edit below.
    const auto entryOf = [&](const CommandIdentity& which) {
        const auto found = keybindings->overrides().find(which.id());
        before[which.id()] = found == keybindings->overrides().end()
                                 ? std::nullopt
                                 : std::optional<std::vector<KeyChord>>(found->second);
    };
    entryOf(command);
    if (previousOwner) entryOf(*previousOwner);
    auto mark = keybindings->snapshotMark();

    // Taking the chord from its old owner first means the two commands never hold it together.
    if (previousOwner) keybindings->removeChord(chord, *previousOwner);
    keybindings->addChord(chord, command);
    state.recordingID.reset();
    state.warning.reset();
    // The store's change callback has registered the hot keys again by now.
    if (hooks.registrationRefused && hooks.registrationRefused(command, chord)) {
        // Puts back the previous owner's entry too, so a refused move leaves the chord where it
        // was.
        keybindings->restore(before, std::move(mark));
        state.refusal = ShortcutAddition::refusalNote(chord);
    }
    changed();
}

void KeybindingEditorView::removeChord(const KeyChord& chord, const CommandIdentity& command) {
    if (keybindings) keybindings->removeChord(chord, command);
}

// Removes the override entry whole instead of its chords one by one, which would leave an edited
// entry behind. The snapshot is saved after the store has the new table, so restoring Custom later
// includes this reset.
void KeybindingEditorView::resetCommand(const CommandIdentity& command) {
    if (!keybindings) return;
    auto next = keybindings->overrides();
    next.erase(command.id());
    keybindings->setOverrides(std::move(next));
    keybindings->saveCustomSnapshot();
}

// Copies a pair that is already stored, so the preset must not be applied again. settle has to run
// in the same turn, while the flag is still up; reloadFromSettings does this through changed.
void KeybindingEditorView::syncPresetFromSettings() {
    if (!settings_) return;
    const ChordModifierBase base = settings_->keybindingPresetBase();
    const ChordKeyLayout layout = settings_->keybindingPresetLayout();
    if (state.presetBase == base && state.presetLayout == layout) return;
    state.suppressPresetApply = true;
    state.presetBase = base;
    state.presetLayout = layout;
    clearSuppressionSoon();
}

void KeybindingEditorView::clearSuppressionSoon() {
    if (!context_) {
        state.suppressPresetApply = false;
        return;
    }
    // Set back on the next turn: the change handler of this turn's pair has run by then.
    context_->host().mainQueue().async(guarded([](KeybindingEditorView& self) { self.state.suppressPresetApply = false; }));
}

// Compares the state before and after reading. If the stored quick jump went from true to false,
// changed runs, but settle finds state and setting equal and doesn't call that hook.
void KeybindingEditorView::reloadFromSettings() {
    const PresetSelection before{state.presetBase, state.presetLayout};
    const bool keys = state.showShortcutKeys;
    const bool jump = state.quickJump;
    syncPresetFromSettings();
    state.showShortcutKeys = readSwitch("general.show-shortcut-keys", false);
    state.quickJump = readSwitch("general.quick-jump-enabled", true);
    // A reload that finds what the pane shows builds nothing again.
    if (PresetSelection{state.presetBase, state.presetLayout} == before && state.showShortcutKeys == keys &&
        state.quickJump == jump)
        return;
    changed();
}

std::string KeybindingEditorView::groupNodeID(const std::string& groupID) {
    return std::string(paneID) + ".group." + groupID;
}

// The group is part of the id, so a command listed in two groups would still get two distinct
// rows.
std::string KeybindingEditorView::rowID(const std::string& groupID, const CommandIdentity& command) {
    return std::string(paneID) + ".row." + groupID + "." + command.id();
}

// Key code 12 with modifiers 256 ends in ".chip.12-256". The row prefix keeps the same chord in
// two rows apart.
std::string KeybindingEditorView::chipID(const std::string& row, const KeyChord& chord) {
    return row + ".chip." + std::to_string(chord.keyCode) + "-" + std::to_string(chord.modifiers);
}

}  // namespace kestrune
