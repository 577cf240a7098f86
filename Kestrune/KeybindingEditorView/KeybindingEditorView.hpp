#pragma once

// The keyboard pane of the Settings window: every command of the catalogue
// in collapsible groups with its shortcuts as chips, a search, and the
// recording, checking and removal of shortcuts. It is built once by the
// window's root with the key bindings (observed), the hooks and the
// window's model, and lives on hidden while other tabs show; its view
// state is its own (`State`), kept for the life of the window. It never
// stores a binding itself: every change goes through `KeybindingStore`,
// whose change callback registers the hot keys again at once. Main thread.

#include "Kestrune/KeybindingEditorView/KeybindingGroups.hpp"
#include "Kestrune/KeybindingEditorView/ShortcutAddition.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"
#include "KestruneRules/Chords/ReservedChords.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class PreferencesModel;
class ProcessContext;
class Settings;

class KeybindingEditorView {
public:
    static constexpr const char* paneID = "keybindings";
    static constexpr const char* listID = "keybindings.list";
    static constexpr const char* searchID = "keybindings.search";
    static constexpr const char* footerID = "keybindings.footer";
    static constexpr double minimumWidth = 560;
    static constexpr double minimumHeight = 380;
    static constexpr const char* recorderPrompt = "Type shortcut…  ⎋ to cancel";

    using Group = KeybindingGroup;
    using Pending = KeybindingPending;

    /// The picker's pair, watched as one value.
    struct PresetSelection {
        ChordModifierBase base = ChordPreset::defaultBase;
        ChordKeyLayout layout = ChordPreset::defaultLayout;
        friend bool operator==(const PresetSelection&, const PresetSelection&) = default;
    };

    struct State {
        /// The command whose recorder is open.
        std::optional<std::string> recordingID;
        std::optional<std::string> warning;
        ChordModifierBase presetBase = ChordPreset::defaultBase;
        ChordKeyLayout presetLayout = ChordPreset::defaultLayout;
        /// While true a change of the picker's pair is not applied to the store.
        bool suppressPresetApply = false;
        bool showShortcutKeys = false;
        bool quickJump = true;
        std::string search;
        std::set<std::string> expanded = KeybindingGroups::initiallyExpanded();
        std::optional<Pending> pending;
        /// Shown after macOS refused a hot key, until the next recording or typed chord.
        std::optional<std::string> refusal;
    };

    /// Without a process (a picture of the pane alone) it reads no setting.
    KeybindingEditorView(std::shared_ptr<KeybindingStore> store, PreferenceHooks hooks, PreferencesModel& model,
                         ProcessContext* context = nullptr);
    KeybindingEditorView(const KeybindingEditorView&) = delete;
    KeybindingEditorView& operator=(const KeybindingEditorView&) = delete;

    const std::shared_ptr<KeybindingStore> keybindings;
    const PreferenceHooks hooks;
    PreferencesModel& model;
    State state;
    /// The pane's state changed: the window builds again (set by the controller).
    std::function<void()> onStateChange;
    /// The size the pane is laid out in (set by the controller); the list
    /// takes the height the style section and the footer leave. None: the
    /// list's whole height.
    std::optional<Size> paneSize;
    /// The user's macOS symbolic hot keys, read afresh for each typed chord; unset: none.
    std::function<std::vector<ReservedChord>()> systemSymbolicHotKeys;

    // --- What the list shows, from the store as it stands.
    std::vector<KeyChord> boundChords(const CommandIdentity& command) const;
    /// Chords two or more commands are bound to.
    std::set<KeyChord> conflictingChords() const;
    /// Every bound chord that types something with Option, once each.
    std::map<KeyChord, OptionKeyConflict> optionConflicts() const;
    bool labsScratchpadEnabled() const;
    std::vector<VisibleKeybindingGroup> visibleGroups(const std::string& locale = "en_US") const;
    /// Open while a search is typed (blanks too), else as `expanded` says.
    bool isGroupOpen(const std::string& groupID) const;
    void setGroupExpanded(const std::string& groupID, bool open);

    // --- Adding a shortcut.
    void beginRecording(const CommandIdentity& command);
    /// Escape, a tab change or the window hiding: the refusal note stays.
    void cancelRecording();
    void handleCapture(const KeyChord& chord, bool fnHeld, const CommandIdentity& command);
    void acceptPending();
    void retryPending();
    void commit(const KeyChord& chord, const CommandIdentity& command, std::optional<CommandIdentity> previousOwner);
    /// The reserved list a typed chord is checked against: macOS's fixed list, then the user's.
    std::vector<ReservedChord> reservedChords() const;

    // --- Rows.
    void removeChord(const KeyChord& chord, const CommandIdentity& command);
    /// The command back to its style's chords, stored, and a custom snapshot saved.
    void resetCommand(const CommandIdentity& command);

    // --- The style section.
    /// The picker, the two switches from the stored settings (the picker
    /// without applying its style).
    void reloadFromSettings();
    void syncPresetFromSettings();
    /// The custom button: the saved custom table back, the picker moved to its pair without applying it.
    void restoreCustom();
    /// "Reset All to Defaults": the store's active style again, over every command.
    void resetAll();
    /// Commands whose bound chords differ from their style's, hidden ones included.
    static int customChangeCount(const KeybindingStore& store);
    /// "Custom", or "Custom (you changed N shortcut(s))" for a custom table.
    static std::string customChipText(bool builtIn, int changes);

    static std::string groupNodeID(const std::string& groupID);
    static std::string rowID(const std::string& groupID, const CommandIdentity& command);
    static std::string chipID(const std::string& rowID, const KeyChord& chord);

    ViewNode node(const ViewEnvironment& environment);

private:
    ViewNode groupList(const std::set<KeyChord>& conflicting, const std::map<KeyChord, OptionKeyConflict>& optionConflicts,
                       const ViewEnvironment& environment);
    ViewNode groupNode(const VisibleKeybindingGroup& group, const std::set<KeyChord>& conflicting,
                       const std::map<KeyChord, OptionKeyConflict>& optionConflicts,
                       const ViewEnvironment& environment);
    /// The group as it was built last while what it shows is the same (the
    /// store's state, the groups, whether it is open, the look); built anew
    /// while it holds the recording row.
    ViewNode keptGroupNode(const VisibleKeybindingGroup& group, const std::set<KeyChord>& conflicting,
                           const std::map<KeyChord, OptionKeyConflict>& optionConflicts,
                           const ViewEnvironment& environment);
    ViewNode commandRow(const std::string& groupID, const CommandIdentity& command,
                        const std::set<KeyChord>& conflicting,
                        const std::map<KeyChord, OptionKeyConflict>& optionConflicts,
                        const ViewEnvironment& environment);
    /// The command's row as it was built last while what it shows is the
    /// same (its chords and their conflicts, Reset, the look); the
    /// recording row is built every time.
    ViewNode keptCommandRow(const std::string& groupID, const CommandIdentity& command,
                            const std::set<KeyChord>& conflicting,
                            const std::map<KeyChord, OptionKeyConflict>& optionConflicts,
                            const ViewEnvironment& environment);
    ViewNode comingSoonRow(const std::string& groupID, const CommandIdentity& command,
                           const ViewEnvironment& environment) const;
    ViewNode footer(const std::set<KeyChord>& conflicting, const std::map<KeyChord, OptionKeyConflict>& optionConflicts,
                    const ViewEnvironment& environment);
    ViewNode styleSection(const ViewEnvironment& environment);
    void addWatches(ViewNode& pane);
    /// A part of the style section as it was built last under the same
    /// basis (what it shows and the look), else built anew, and kept for the next build.
    ViewNode keptPart(const std::string& id, std::string basis, const std::function<ViewNode()>& build);
    /// Runs `action` on the pane while it is there.
    std::function<void()> guarded(std::function<void(KeybindingEditorView&)> action) const;
    /// The end of a change: the watched values' handlers run, then the window builds again.
    void changed();
    /// Runs the change handlers of the values that differ from those last seen.
    void settle();
    void clearSuppressionSoon();
    bool readSwitch(const char* key, bool fallback) const;

    struct Seen {
        PresetSelection selection;
        bool quickJump = true;
        bool showShortcutKeys = false;
        std::optional<std::string> recordingID;
    };
    Seen seen_;
    /// A row or part built for the last tree, with what it shows.
    struct KeptRow {
        std::string basis;
        std::shared_ptr<const ViewNode> node;
    };
    /// Groups built for the last tree, by group id, each with its rows by
    /// row id (none for a group built anew each time: its node is none).
    struct KeptGroup {
        std::string basis;
        std::shared_ptr<const ViewNode> node;
        std::map<std::string, KeptRow> rows;
    };
    std::map<std::string, KeptGroup> keptGroups_;
    std::map<std::string, KeptGroup> nextKeptGroups_;
    /// While a group is built: its rows as the last build kept them, and those it keeps for the next.
    const std::map<std::string, KeptRow>* lastRows_ = nullptr;
    std::map<std::string, KeptRow>* nextRows_ = nullptr;
    std::map<std::string, KeptRow> keptParts_;

    /// What the pane reads of the store, read again only when the store's
    /// overrides, its style or whether it has a custom snapshot differ from
    /// those of the last build (nothing else changes what it answers);
    /// `generation` counts the reads.
    struct StoreReads {
        // Declared, so the optional below can make one before this class is complete.
        StoreReads() {}
        ChordBindings overrides;
        ChordPresetChoice preset;
        bool hasSnapshot = false;
        std::uint64_t generation = 0;
        std::set<KeyChord> conflicting;
        std::map<KeyChord, OptionKeyConflict> shadowing;
        bool builtIn = false;
        int changes = 0;
        std::string fingerprint;
    };
    std::optional<StoreReads> reads_;
    const StoreReads& storeReads();
    /// The visible groups for a search, the Scratchpad lab and a locale, kept while those are the same.
    struct GroupsRead {
        std::string search;
        bool labs = false;
        std::string locale;
        std::uint64_t generation = 0;
        std::vector<VisibleKeybindingGroup> groups;
    };
    std::optional<GroupsRead> groupsRead_;
    const GroupsRead& groupsRead(const std::string& locale);
    /// The environment's look as one text, for the bases of the build under way.
    std::string look_;

    ProcessContext* context_;
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<KeybindingEditorView*> self_ = std::make_shared<KeybindingEditorView*>(this);
};

}  // namespace kestrune
